#!/usr/bin/python3
"""Makes the books of records of varying length that tst_workbook states otherwise, each saved by a
real writer: a sheet with a header and footer, page breaks both ways, column widths, merged cells, a
selection, formulas (a column of one formula shared, an array formula, an array of constants, a
text result, a choice), rich text and booleans; xlwt's a picture too. Run it from any folder:

    /usr/bin/python3 tests/data/workbook/make_records.py

Needs Debian's python3-xlsxwriter, python3-xlwt, gnumeric (ssconvert) and libreoffice-calc-nogui
(soffice), for making the files only: the test reads the files committed here.

  records-libreoffice.xls   the xlsxwriter book as LibreOffice saves it as Excel 97
  records-gnumeric.xls      as Gnumeric saves it as Excel 97
  records-gnumeric95.xls    as Gnumeric saves it as Excel 5/95
  records-xlwt.xls          the same kinds of record as xlwt writes them, and a picture (its
                            OBJ and IMDATA records)
"""
import datetime
import os
import shutil
import struct
import subprocess
import tempfile

import xlsxwriter
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 12


def xlsxwriter_book(path):
    wb = xlsxwriter.Workbook(path)
    bold = wb.add_format({'bold': True})
    date = wb.add_format({'num_format': 'dd/mm/yyyy'})
    ws = wb.add_worksheet('Records')
    ws.set_header('&LLeft &CCentre &P of &N&RRight')
    ws.set_footer('&C&F')
    ws.set_h_pagebreaks([4, 8])
    ws.set_v_pagebreaks([2])
    ws.set_column('A:A', 20)
    ws.set_column('B:C', 12)
    ws.write_row(0, 0, ['Name', 'Flag', 'Amount', 'When', 'Twice', 'Text', 'Choice', 'Constants'], bold)
    for r in range(1, ROWS):
        ws.write(r, 0, 'name %d' % r)
        ws.write_boolean(r, 1, r % 2 == 0)
        ws.write_number(r, 2, r * 1.5)
        ws.write_datetime(r, 3, datetime.datetime(2024, 4, 1) + datetime.timedelta(days=r), date)
        ws.write_formula(r, 4, '=C%d*2' % (r + 1))
        ws.write_formula(r, 5, '=IF(B%d,"yes","no")' % (r + 1))
        ws.write_formula(r, 6, '=CHOOSE(MOD(ROW(),3)+1,"a","b","c")')
        ws.write_formula(r, 7, '=SUM({1,2,3;4,5,6})+C%d' % (r + 1))
    ws.write_array_formula('I2:I4', '{=C2:C4*2}')
    ws.merge_range('J1:K2', 'merged')
    ws.write_rich_string('A%d' % (ROWS + 2), 'plain ', bold, 'bold', ' plain')
    ws.write('A%d' % (ROWS + 3), 'after')
    ws.set_selection('B3:C5')
    wb.close()


def bitmap(path):
    # A 2 by 2 picture of 24-bit colour, each row filled out to four bytes.
    pixels = (b'\x00\x00\xff' * 2 + b'\x00\x00') * 2
    head = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(head) + len(pixels), 0, 0, 14 + len(head)) + head + pixels)


def xlwt_book(path):
    b = xlwt.Workbook()
    s = b.add_sheet('Records')
    s.header_str = b'&LLeft&CCentre&RRight'
    s.footer_str = b'&P'
    s.horz_page_breaks = [(4, 0, 255), (8, 0, 255)]
    s.vert_page_breaks = [(2, 0, 65535)]
    s.col(0).width = 6000
    for r in range(ROWS):
        s.write(r, 0, 'name %d' % r)
        s.write(r, 1, r % 2 == 0)
        s.write(r, 2, r * 1.5)
        s.write(r, 3, xlwt.Formula('C%d*2+SUM(C1:C%d)' % (r + 1, r + 1)))
        s.write(r, 4, xlwt.Formula('IF(B%d;"yes";"no")' % (r + 1)))
        s.write(r, 5, datetime.date(2024, 1, 1) + datetime.timedelta(days=r), xlwt.easyxf(num_format_str='dd/mm/yyyy'))
    s.write_merge(ROWS + 1, ROWS + 2, 0, 3, 'merged')
    s.write(ROWS + 3, 0, 'after')
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, 'picture.bmp')
        bitmap(picture)
        s.insert_bitmap(picture, 2, 8)
        b.save(path)


def main():
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, 'records.xlsx')
        xlsxwriter_book(source)
        for exporter, name in (('Gnumeric_Excel:excel_biff8', 'records-gnumeric.xls'),
                               ('Gnumeric_Excel:excel_biff7', 'records-gnumeric95.xls')):
            subprocess.run(['ssconvert', '--recalc', '-T', exporter, source, os.path.join(HERE, name)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        profile = os.path.join(work, 'profile')
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', 'xls:MS Excel 97',
                        '--outdir', work, source], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(work, 'records.xls'), os.path.join(HERE, 'records-libreoffice.xls'))
        xlwt_book(os.path.join(HERE, 'records-xlwt.xls'))


if __name__ == '__main__':
    main()
