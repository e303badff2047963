#!/usr/bin/python3
"""Makes the workbooks of tests/platform/tst_workbook_writers.cpp with real writers. Run it from any
folder:

    /usr/bin/python3 tests/data/workbook/writers/make_writers.py

Needs Debian's python3-xlsxwriter, python3-openpyxl, gnumeric (ssconvert) and libreoffice-calc-nogui
(soffice), for making the files only: the test reads the files committed here. After running it,
print what the reader makes of them, review it against what the writers show, and commit it:

    build/ci/tests/platform/tst_workbook_writers --dump > tests/data/workbook/writers/cells.txt

One book of every cell type, one of long texts and one of times, each saved by every writer:

  cells   every type of cell and formula result, dates at the calendar's edges (1900 date system)
  cells1904   the same in the 1904 date system
  texts   texts longer than a record of the .xls formats in 1-, 2- and 3-byte scripts, as cells and
          as formula results (a 10,000-character REPT among them), rich text, rows after them
  times   times of day, elapsed times and negative times under time formats, in both date systems

Writers: xlsxwriter (.xlsx, formula results given), openpyxl (.xlsx, formulas without results,
dates written as ISO text), Gnumeric (.xls of Excel 97, Excel 5/95, .xlsx; formulas recalculated)
and LibreOffice (.xls, .xlsx; formulas recalculated), both converting the xlsxwriter books.
"""
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))

DEVANAGARI_DA, DEVANAGARI_KA = '\u0926', '\u0915'
CYRILLIC_ZHE, CYRILLIC_ZHE_SMALL = '\u0416', '\u0436'

# Long texts: each a few runs of one character, so that a character lost, added or changed at a
# record's end shows in the runs.
LONG_TEXTS = [
    ('ascii', 'x' * 9000 + 'y' * 1000),
    ('latin', '\u00e9' * 9000),
    ('cyrillic', CYRILLIC_ZHE * 5000 + CYRILLIC_ZHE_SMALL * 4000),
    ('devanagari', DEVANAGARI_DA * 9000 + DEVANAGARI_KA * 500),
    ('mixed', 'a' * 8200 + DEVANAGARI_DA * 50 + 'b' * 100),
    ('wide then ascii', DEVANAGARI_DA * 4100 + 'q' * 3000),
]
# Formula texts: the formula and the text it gives.
FORMULA_TEXTS = [
    ('REPT("ab",5000)', 'ab' * 5000),
    ('REPT("%s",9000)' % DEVANAGARI_DA, DEVANAGARI_DA * 9000),
    ('REPT("%s",5000)&"z"' % CYRILLIC_ZHE, CYRILLIC_ZHE * 5000 + 'z'),
    ('REPT("x",8300)&REPT("%s",20)' % DEVANAGARI_KA, 'x' * 8300 + DEVANAGARI_KA * 20),
    ('"short"&"er"', 'shorter'),
]
RICH = [('a' * 8210, False), ('B' * 40, True), ('c' * 2000, False)]
RICH_SHORT = [('ab', False), ('CD', True), ('ef', False)]

# Times: the number and its format.
TIMES = [
    (0, 'hh:mm:ss'), (0.5, 'hh:mm:ss'), (1.0416667, 'hh:mm:ss'), (-0.25, 'hh:mm:ss'),
    (0, '[h]:mm:ss'), (0.5, '[h]:mm:ss'), (1.0416667, '[h]:mm:ss'), (-0.25, '[h]:mm:ss'),
    (2.5, '[mm]:ss'), (0.75, 'h:mm AM/PM'), (0.0104167, 'mm:ss'), (45473.75, 'dd/mm/yyyy hh:mm'),
]


def date_serial(d, from1904=False):
    base = datetime.datetime(1904, 1, 1) if from1904 else datetime.datetime(1899, 12, 30)
    return (d - base).total_seconds() / 86400


def xlsxwriter_books(folder):
    """The books as xlsxwriter saves them; the other writers convert these."""
    made = []
    for name, from1904 in (('cells', False), ('cells1904', True)):
        path = os.path.join(folder, name + '.xlsx')
        wb = xlsxwriter.Workbook(path, {'date_1904': from1904, 'strings_to_numbers': False})
        ws = wb.add_worksheet('Cells')
        date = wb.add_format({'num_format': 'dd/mm/yyyy'})
        stamp = wb.add_format({'num_format': 'dd/mm/yyyy hh:mm:ss'})
        two = wb.add_format({'num_format': '0.00'})
        ws.write_row(0, 0, ['Kind', 'Value', 'Formula'])
        rows = [
            ('number', lambda r: ws.write_number(r, 1, 1250), lambda r: ws.write_formula(r, 2, '=B%d*2' % (r + 1), None, 2500)),
            ('fraction', lambda r: ws.write_number(r, 1, 12.5, two), lambda r: ws.write_formula(r, 2, '=B%d/4' % (r + 1), None, 3.125)),
            ('negative', lambda r: ws.write_number(r, 1, -7.25), lambda r: ws.write_formula(r, 2, '=-B%d' % (r + 1), None, 7.25)),
            ('tenth', lambda r: ws.write_number(r, 1, 0.1), None),
            ('large', lambda r: ws.write_number(r, 1, 123456789012345), None),
            ('text', lambda r: ws.write_string(r, 1, '0012345'), lambda r: ws.write_formula(r, 2, '=B%d&"x"' % (r + 1), None, '0012345x')),
            ('blanks kept', lambda r: ws.write_string(r, 1, ' padded '), None),
            ('empty text formula', None, lambda r: ws.write_formula(r, 2, '=""', None, '')),
            ('boolean', lambda r: ws.write_boolean(r, 1, True), lambda r: ws.write_formula(r, 2, '=NOT(B%d)' % (r + 1), None, False)),
            ('error', lambda r: ws.write_formula(r, 1, '=NA()', None, '#N/A'), lambda r: ws.write_formula(r, 2, '=1/0', None, '#DIV/0!')),
            ('blank', lambda r: ws.write_blank(r, 1, None, two), None),
            ('date', lambda r: ws.write_datetime(r, 1, datetime.datetime(2024, 3, 31), date),
             lambda r: ws.write_formula(r, 2, '=B%d+1' % (r + 1), date, date_serial(datetime.datetime(2024, 4, 1), from1904))),
            ('date and time', lambda r: ws.write_datetime(r, 1, datetime.datetime(2024, 3, 31, 10, 20, 30), stamp), None),
            ('first day', lambda r: ws.write_number(r, 1, 0 if from1904 else 1, date), None),
            ('day before the false leap day', lambda r: ws.write_number(r, 1, 59, date), None),
            ('the false leap day', lambda r: ws.write_number(r, 1, 60, date), None),
            ('day after it', lambda r: ws.write_number(r, 1, 61, date), None),
            ('last day', lambda r: ws.write_datetime(r, 1, datetime.datetime(9999, 12, 31), date), None),
            ('newline', lambda r: ws.write_string(r, 1, 'two\nlines'), None),
            ('devanagari', lambda r: ws.write_string(r, 1, '\u0915\u0930 \u0915\u091f\u094c\u0924\u0940'), None),
        ]
        for r, (kind, value, formula) in enumerate(rows, start=1):
            ws.write_string(r, 0, kind)
            if value:
                value(r)
            if formula:
                formula(r)
        wb.close()
        made.append(path)

    path = os.path.join(folder, 'texts.xlsx')
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet('Texts')
    bold = wb.add_format({'bold': True})
    r = 0
    for name, text in LONG_TEXTS:
        ws.write_string(r, 0, name)
        ws.write_string(r, 1, text)
        r += 1
    for formula, result in FORMULA_TEXTS:
        ws.write_string(r, 0, 'formula ' + formula[:20])
        ws.write_formula(r, 1, '=' + formula, None, result)
        r += 1
    for name, runs in (('rich', RICH), ('rich short', RICH_SHORT)):
        ws.write_string(r, 0, name)
        parts = []
        for text, is_bold in runs:
            if is_bold:
                parts.append(bold)
            parts.append(text)
        ws.write_rich_string(r, 1, *parts)
        r += 1
    for k in range(3):
        ws.write_string(r, 0, 'after %d' % k)
        ws.write_number(r, 1, k + 1)
        r += 1
    wb.close()
    made.append(path)

    for name, from1904 in (('times', False), ('times1904', True)):
        path = os.path.join(folder, name + '.xlsx')
        wb = xlsxwriter.Workbook(path, {'date_1904': from1904})
        ws = wb.add_worksheet('Times')
        ws.write_row(0, 0, ['Number', 'Format', 'Shown'])
        for r, (number, code) in enumerate(TIMES, start=1):
            ws.write_number(r, 0, number)
            ws.write_string(r, 1, code)
            ws.write_number(r, 2, number, wb.add_format({'num_format': code}))
        wb.close()
        made.append(path)
    return made


def openpyxl_book(path):
    """Every type of cell as openpyxl saves it: formulas without results, dates as ISO text."""
    wb = openpyxl.Workbook()
    wb.iso_dates = True
    ws = wb.active
    ws.title = 'Cells'
    ws.append(['Kind', 'Value'])
    ws.append(['number', 1250])
    ws.append(['fraction', 12.5])
    ws.append(['text', '0012345'])
    ws.append(['boolean', False])
    ws.append(['formula', '=B2*2'])
    ws.append(['date', datetime.date(2024, 3, 31)])
    ws.append(['date and time', datetime.datetime(2024, 3, 31, 10, 20, 30)])
    ws.append(['before 1900', datetime.date(1850, 6, 1)])
    ws.append(['time', datetime.time(6, 30)])
    ws.append(['duration', datetime.timedelta(hours=25)])
    ws.append(['long text', 'x' * 9000 + DEVANAGARI_DA * 1000])
    ws.append(['after', 7])
    wb.save(path)


# LibreOffice recalculates the books it converts, as it would on opening them, so that its files carry
# formula results (its .xls otherwise holds 0 for each).
LIBREOFFICE_SETTINGS = '''<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
'''


def run(command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def libreoffice_profile(work):
    """A LibreOffice user profile in `work` with the settings above."""
    profile = os.path.join(work, 'profile')
    os.makedirs(os.path.join(profile, 'user'))
    with open(os.path.join(profile, 'user', 'registrymodifications.xcu'), 'w') as settings:
        settings.write(LIBREOFFICE_SETTINGS)
    return profile


def main():
    with tempfile.TemporaryDirectory() as work:
        profile = libreoffice_profile(work)
        sources = xlsxwriter_books(work)
        keep = []
        for source in sources:
            base = os.path.splitext(os.path.basename(source))[0]
            keep.append((source, 'xlsxwriter-%s.xlsx' % base))
            for exporter, writer, suffix in (('Gnumeric_Excel:excel_biff8', 'gnumeric', 'xls'),
                                             ('Gnumeric_Excel:excel_biff7', 'gnumeric95', 'xls'),
                                             ('Gnumeric_Excel:xlsx2', 'gnumeric', 'xlsx')):
                out = os.path.join(work, '%s-%s.%s' % (writer, base, suffix))
                run(['ssconvert', '--recalc', '-T', exporter, source, out])
                keep.append((out, os.path.basename(out)))
            for suffix, filter_name in (('xls', 'xls:MS Excel 97'), ('xlsx', 'xlsx:Calc MS Excel 2007 XML')):
                folder = os.path.join(work, 'lo-' + suffix)
                os.makedirs(folder, exist_ok=True)
                run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', filter_name,
                     '--outdir', folder, source])
                keep.append((os.path.join(folder, base + '.' + suffix), 'libreoffice-%s.%s' % (base, suffix)))
        openpyxl_path = os.path.join(work, 'openpyxl-cells.xlsx')
        openpyxl_book(openpyxl_path)
        keep.append((openpyxl_path, 'openpyxl-cells.xlsx'))
        for name in os.listdir(HERE):
            if name.endswith('.xls') or name.endswith('.xlsx'):
                os.remove(os.path.join(HERE, name))
        for made, name in keep:
            shutil.copyfile(made, os.path.join(HERE, name))


if __name__ == '__main__':
    main()
