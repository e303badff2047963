#!/usr/bin/python3
"""Makes the workbook fixtures of tests/platform/tst_workbook.cpp. Run it from any folder:

    /usr/bin/python3 tests/data/workbook/make_fixtures.py

Needs Debian's python3-xlwt and python3-openpyxl (for making the fixtures only; the build does
not use them). The files are committed; run this again only to change them.

  types.xls / types.xlsx  sheets First, Challan_Addition (active), Hidden (hidden), third; every
                          kind of cell on Challan_Addition, formulas with cached results
  password.xls            a workbook whose globals carry a FILEPASS record (password-protected)
  encrypted.xlsx          an encrypted workbook: a compound file holding EncryptionInfo and
                          EncryptedPackage, as the spreadsheet program saves one with a password
  strings.xls             300 rows of distinct texts, Latin and Devanagari, so that the shared
                          string table goes on in CONTINUE records with strings split across them
  unordered.xls           rows stored out of order (row 5, 1, 3, 2), as some programs write them
  types95.xls             types.xls as Excel 5/95 saves it (BIFF5, stream "Book"): its records
                          turned into the older layouts, texts as LABEL cells in code page 1252
  edge.xlsx               written part by part: 1904 dates, a chart sheet among the tabs, rich
                          and phonetic shared strings, escapes, inline strings, cells without
                          references, date styles told from format codes
"""
import datetime
import os
import re
import struct
import zipfile

import openpyxl
import xlwt
from xlwt import BIFFRecords, Cell

HERE = os.path.dirname(os.path.abspath(__file__))

ERROR_CODES = {'#NULL!': 0x00, '#DIV/0!': 0x07, '#VALUE!': 0x0F, '#REF!': 0x17,
               '#NAME?': 0x1D, '#NUM!': 0x24, '#N/A': 0x2A}

# xlwt writes formulas without a result; these are written with the result the spreadsheet
# program would have cached, keyed by the formula object.
CACHED = {}


def formula_with_result(self):
    result = CACHED.get(id(self.frmla))
    after = b''
    if result is None:
        value = struct.pack('<Q', 0xFFFF000000000003)          # empty text
    elif isinstance(result, bool):
        value = bytes([1, 0, int(result), 0, 0, 0, 0xFF, 0xFF])
    elif isinstance(result, (int, float)):
        value = struct.pack('<d', float(result))
    elif result in ERROR_CODES:
        value = bytes([2, 0, ERROR_CODES[result], 0, 0, 0, 0xFF, 0xFF])
    elif result == '':
        value = struct.pack('<Q', 0xFFFF000000000003)
    else:
        value = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])           # text: a STRING record follows
        text = struct.pack('<HB', len(result), 1) + result.encode('utf-16-le')
        after = struct.pack('<HH', 0x0207, len(text)) + text
    data = struct.pack('<3H', self.rowx, self.colx, self.xf_idx) + value + struct.pack('<HL', 0, 0) + self.frmla.rpn()
    return struct.pack('<HH', 0x0006, len(data)) + data + after


Cell.FormulaCell.get_biff_data = formula_with_result


def formula(text, result):
    f = xlwt.Formula(text)
    CACHED[id(f)] = result
    return f


DATE = datetime.date(2020, 4, 15)
WHEN = datetime.datetime(2020, 4, 15, 10, 30, 0)
DATE_RESULT = datetime.date(2021, 3, 31)


def serial(d):
    return (datetime.datetime(d.year, d.month, d.day) - datetime.datetime(1899, 12, 30)).days


def make_types_xls(path, password=False):
    wb = xlwt.Workbook()
    first = wb.add_sheet('First')
    data = wb.add_sheet('Challan_Addition')
    hidden = wb.add_sheet('Hidden')
    wb.add_sheet('third')
    hidden.visibility = 1
    date_style = xlwt.easyxf(num_format_str='dd/mm/yyyy')
    when_style = xlwt.easyxf(num_format_str='dd/mm/yyyy hh:mm:ss')
    padded = xlwt.easyxf(num_format_str='0000')

    first.write(0, 0, 'first sheet')
    hidden.write(0, 0, 'secret')
    for c, h in enumerate(['SrNo.', 'Amount', '', 'Date', 'Formula', 'BSR', 'Padded', 'Flag', 'Err',
                           'Text formula', 'Bool formula', 'Date formula', 'When', 'Err formula']):
        if h:
            data.write(0, c, h)
    data.write(1, 0, 1)
    data.write(1, 1, 12.5)
    data.write(1, 3, DATE, date_style)
    data.write(1, 4, formula('B2*2', 25.0))
    data.write(1, 5, '0012345')
    data.write(1, 6, 123, padded)
    data.write(1, 7, True)
    data.row(1).set_cell_error(8, 0x2A)  # #N/A
    data.write(1, 9, formula('"a"&"bc"', 'abc'))
    data.write(1, 10, formula('1=1', True))
    data.write(1, 11, formula('D2+350', serial(DATE_RESULT)), date_style)
    data.write(1, 12, WHEN, when_style)
    data.write(1, 13, formula('1/0', '#DIV/0!'))
    data.write(2, 0, 2)
    data.write(2, 1, '1,250.00')
    data.write(2, 3, '15/04/2020')
    data.write(2, 4, formula('""', ''))
    data.write(2, 5, 0.1)
    data.write(2, 6, -7.25)
    data.write(3, 0, 3)
    data.write(3, 1, 1000.25)
    data.write(3, 5, ' padded text ')
    data.write(5, 0, 'after gap')
    data.write(5, 1, 100)
    wb.active_sheet = 1
    data.set_selected(True)
    first.set_selected(False)
    if password:
        # An XOR-obfuscated workbook: FILEPASS right after the globals' BOF.
        original = xlwt.Workbook._Workbook__bof_rec

        def bof_with_filepass(self):
            return original(self) + struct.pack('<HHHHH', 0x002F, 6, 0, 0x1234, 0x5678)
        xlwt.Workbook._Workbook__bof_rec = bof_with_filepass
        try:
            wb.save(path)
        finally:
            xlwt.Workbook._Workbook__bof_rec = original
    else:
        wb.save(path)


def make_strings_xls(path):
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Strings')
    for r in range(300):
        ws.write(r, 0, 'ascii text number %04d padded to forty ch' % r)
        ws.write(r, 1, '\u0926\u0947\u0935\u0928\u093e\u0917\u0930\u0940 %d' % r)
    wb.save(path)


def make_unordered_xls(path):
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Rows')
    for r, text in [(4, 'fifth'), (0, 'first'), (2, 'third'), (1, 'second')]:
        ws.write(r, 0, text)
        ws.write(r, 1, r + 1)
    wb.save(path)


def make_types_xlsx(path):
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = 'First'
    data = wb.create_sheet('Challan_Addition')
    hidden = wb.create_sheet('Hidden')
    hidden.sheet_state = 'hidden'
    wb.create_sheet('third')
    first['A1'] = 'first sheet'
    hidden['A1'] = 'secret'
    for c, h in enumerate(['SrNo.', 'Amount', None, 'Date', 'Formula', 'BSR', 'Padded', 'Flag', 'Err',
                           'Text formula', 'Bool formula', 'Date formula', 'When', 'Err formula']):
        if h:
            data.cell(row=1, column=c + 1, value=h)
    data['A2'] = 1
    data['B2'] = 12.5
    data['D2'] = DATE
    data['D2'].number_format = 'dd/mm/yyyy'
    data['E2'] = '=B2*2'
    data['F2'] = '0012345'
    data['G2'] = 123
    data['G2'].number_format = '0000'
    data['H2'] = True
    data['I2'] = '#N/A'
    data['J2'] = '="a"&"bc"'
    data['K2'] = '=1=1'
    data['L2'] = '=D2+350'
    data['L2'].number_format = 'dd/mm/yyyy'
    data['M2'] = WHEN
    data['M2'].number_format = 'dd/mm/yyyy hh:mm:ss'
    data['N2'] = '=1/0'
    data['A3'] = 2
    data['B3'] = '1,250.00'
    data['D3'] = '15/04/2020'
    data['E3'] = '=""'
    data['F3'] = 0.1
    data['G3'] = -7.25
    data['A4'] = 3
    data['B4'] = 1000.25
    data['F4'] = ' padded text '
    data['A6'] = 'after gap'
    data['B6'] = 100
    wb.active = 1
    first.sheet_view.tabSelected = False
    wb.save(path)

    # openpyxl keeps no formula results; put in what the spreadsheet program would have cached.
    results = {'E2': ('', '25'), 'J2': ('str', 'abc'), 'K2': ('b', '1'),
               'L2': ('', str(serial(DATE_RESULT))), 'N2': ('e', '#DIV/0!'), 'E3': ('str', '')}
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    sheet = parts['xl/worksheets/sheet2.xml'].decode('utf-8')
    for ref, (kind, value) in results.items():
        pattern = re.compile(r'<c r="%s"([^>]*?)(?: t="[a-z]+")?([^>]*)><f>(.*?)</f>(?:<v\s*/>|<v></v>)?</c>' % ref)
        t = ' t="%s"' % kind if kind else ''
        sheet, n = pattern.subn(lambda m: '<c r="%s"%s%s%s><f>%s</f><v>%s</v></c>' % (ref, m.group(1), t, m.group(2), m.group(3), value), sheet)
        assert n == 1, ref
    parts['xl/worksheets/sheet2.xml'] = sheet.encode('utf-8')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for n, b in parts.items():
            z.writestr(n, b)


def make_encrypted_xlsx(path):
    """A compound file with the two streams of an encrypted package (contents are filler)."""
    sector = 512
    end, free, fatsect, nostream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    info = (b'\x04\x00\x04\x00' + b'\x40\x00\x00\x00').ljust(4096, b'\x00')
    package = struct.pack('<Q', 1000).ljust(4096, b'\x5A')
    fat = [fatsect, end] + list(range(3, 10)) + [end] + list(range(11, 18)) + [end]
    fat += [free] * (128 - len(fat))

    def entry(name, kind, left, right, child, start, size):
        n = (name + '\x00').encode('utf-16-le') if name else b''
        return (n.ljust(64, b'\x00') + struct.pack('<HBB3I', len(n), kind, 1, left, right, child)
                + b'\x00' * 16 + b'\x00' * 4 + b'\x00' * 16 + struct.pack('<IQ', start, size))
    directory = (entry('Root Entry', 5, nostream, nostream, 1, end, 0)
                 + entry('EncryptionInfo', 2, nostream, 2, nostream, 2, len(info))
                 + entry('EncryptedPackage', 2, nostream, nostream, nostream, 10, len(package))
                 + entry('', 0, nostream, nostream, nostream, 0, 0))
    header = (bytes.fromhex('D0CF11E0A1B11AE1') + b'\x00' * 16
              + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\x00' * 6
              + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, end, 0, end, 0)
              + struct.pack('<I', 0) + struct.pack('<I', free) * 108)
    assert len(header) == sector
    with open(path, 'wb') as f:
        f.write(header + struct.pack('<128I', *fat) + directory + info + package)


def read_compound_stream(path, name):
    """The bytes of stream `name` of a compound file of 512-byte sectors (as xlwt writes one)."""
    data = open(path, 'rb').read()
    sector = 512
    fat_sectors = struct.unpack_from('<109I', data, 0x4C)[:struct.unpack_from('<I', data, 0x2C)[0]]
    fat = []
    for s in fat_sectors:
        fat += struct.unpack_from('<128I', data, (s + 1) * sector)

    def chain(start):
        out = b''
        while start < 0xFFFFFFFD:
            out += data[(start + 1) * sector:(start + 2) * sector]
            start = fat[start]
        return out
    directory = chain(struct.unpack_from('<I', data, 0x30)[0])
    for off in range(0, len(directory), 128):
        e = directory[off:off + 128]
        n = struct.unpack_from('<H', e, 0x40)[0]
        if e[:max(n - 2, 0)].decode('utf-16-le') == name:
            start, size = struct.unpack_from('<II', e, 0x74)
            return chain(start)[:size]
    raise KeyError(name)


def write_compound_file(path, name, stream):
    """A compound file of 512-byte sectors whose only stream is `name` (padded to 4096 bytes)."""
    sector = 512
    end, free, fatsect, nostream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    stream = stream.ljust(max(4096, len(stream)), b'\x00')
    size = len(stream)
    stream = stream.ljust((len(stream) + sector - 1) // sector * sector, b'\x00')
    count = len(stream) // sector
    assert count + 2 <= 128
    fat = [fatsect, end] + [3 + k if k + 1 < count else end for k in range(count)]
    fat += [free] * (128 - len(fat))

    def entry(text, kind, child, start, size):
        n = (text + '\x00').encode('utf-16-le') if text else b''
        return (n.ljust(64, b'\x00') + struct.pack('<HBB3I', len(n), kind, 1, nostream, nostream, child)
                + b'\x00' * 36 + struct.pack('<IQ', start, size))
    directory = (entry('Root Entry', 5, 1, end, 0) + entry(name, 2, nostream, 2, size)).ljust(sector, b'\x00')
    header = (bytes.fromhex('D0CF11E0A1B11AE1') + b'\x00' * 16
              + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\x00' * 6
              + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, end, 0, end, 0)
              + struct.pack('<I', 0) + struct.pack('<I', free) * 108)
    with open(path, 'wb') as f:
        f.write(header + struct.pack('<128I', *fat) + directory + stream)


def biff8_text(d, at, long_length):
    """A BIFF8 text at `at`: its characters and the offset after it."""
    count = struct.unpack_from('<H', d, at)[0] if long_length else d[at]
    p = at + (2 if long_length else 1)
    flags = d[p]
    p += 1 + (2 if flags & 8 else 0) + (4 if flags & 4 else 0)
    if flags & 1:
        return d[p:p + 2 * count].decode('utf-16-le'), p + 2 * count
    return d[p:p + count].decode('latin-1'), p + count


def make_types95_xls(source, path):
    """`source` (BIFF8, as xlwt writes it) as Excel 5/95 writes it: BIFF5 records in code page 1252."""
    book = read_compound_stream(source, 'Workbook')
    records = []
    at = 0
    while at + 4 <= len(book):
        kind, size = struct.unpack_from('<HH', book, at)
        records.append((kind, book[at + 4:at + 4 + size]))
        at += 4 + size
    strings = []
    cp = lambda text: text.encode('cp1252')
    out = []   # substreams: lists of (kind, data)
    for kind, d in records:
        if kind == 0x0809:   # BOF: version 5, its first eight bytes
            out.append([])
            d = struct.pack('<H', 0x0500) + d[2:8]
        elif kind == 0x0042:   # CODEPAGE
            d = struct.pack('<H', 1252)
        elif kind == 0x00FC:   # SST: kept here, as LABEL cells
            count = struct.unpack_from('<I', d, 4)[0]
            p = 8
            for _ in range(count):
                text, p = biff8_text(d, p, True)
                strings.append(text)
            continue
        elif kind in (0x00FF, 0x01C1, 0x0160, 0x013D, 0x01AF, 0x01BC, 0x0161, 0x00E1, 0x00E2, 0x00C1, 0x0863):
            continue   # BIFF8 only
        elif kind == 0x0085:   # BOUNDSHEET: the name as a byte count and bytes
            name, _ = biff8_text(d, 6, False)
            d = d[:6] + bytes([len(cp(name))]) + cp(name)
        elif kind == 0x041E:   # FORMAT
            text, _ = biff8_text(d, 2, True)
            d = d[:2] + bytes([len(cp(text))]) + cp(text)
        elif kind in (0x0014, 0x0015) and d:   # HEADER, FOOTER: a byte count and bytes
            text, _ = biff8_text(d, 0, True)
            d = bytes([len(cp(text))]) + cp(text)
        elif kind == 0x0031:   # FONT
            name, _ = biff8_text(d, 14, False)
            d = d[:14] + bytes([len(cp(name))]) + cp(name)
        elif kind == 0x00E0:   # XF: BIFF5's sixteen bytes (font and format where BIFF8 has them)
            d = d[:16]
        elif kind == 0x023E:   # WINDOW2
            d = d[:10]
        elif kind == 0x0200:   # DIMENSION: 16-bit rows
            r0, r1, c0, c1 = struct.unpack_from('<IIHH', d)
            d = struct.pack('<HHHHH', r0, r1, c0, c1, 0)
        elif kind == 0x00FD:   # LABELSST -> LABEL
            row, col, xf, index = struct.unpack_from('<HHHI', d)
            text = cp(strings[index])
            kind, d = 0x0204, struct.pack('<HHHH', row, col, xf, len(text)) + text
        elif kind == 0x0207:   # STRING
            text, _ = biff8_text(d, 0, True)
            d = struct.pack('<H', len(cp(text))) + cp(text)
        out[-1].append((kind, d))
    # The sheets' offsets, from the lengths of the substreams before them.
    lengths = [sum(4 + len(d) for _, d in sub) for sub in out]
    offsets = [sum(lengths[:k + 1]) for k in range(len(out) - 1)]
    sheet = 0
    stream = b''
    for kind, d in out[0]:
        if kind == 0x0085:
            d = struct.pack('<I', offsets[sheet]) + d[4:]
            sheet += 1
        stream += struct.pack('<HH', kind, len(d)) + d
    for sub in out[1:]:
        for kind, d in sub:
            stream += struct.pack('<HH', kind, len(d)) + d
    write_compound_file(path, 'Book', stream)


EDGE_PARTS = {
    '[Content_Types].xml': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
</Types>''',
    '_rels/.rels': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>''',
    'xl/workbook.xml': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/>
<bookViews><workbookView activeTab="2"/></bookViews>
<sheets>
<sheet name="Data" sheetId="1" r:id="rId1"/>
<sheet name="Chart1" sheetId="2" r:id="rId2"/>
<sheet name="MAC sheet" sheetId="3" r:id="rId3"/>
</sheets>
</workbook>''',
    'xl/_rels/workbook.xml.rels': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="/xl/chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/../worksheets/sheet2.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.invalid/" TargetMode="External"/>
</Relationships>''',
    'xl/sharedStrings.xml': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>plain</t></si>
<si><r><t xml:space="preserve">Rich </t></r><r><rPr><b/></rPr><t>text</t></r></si>
<si><t>kanji</t><rPh sb="0" eb="1"><t>KANA</t></rPh><phoneticPr fontId="0"/></si>
<si><t>line_x000D_break &amp; &#2325;</t></si>
</sst>''',
    'xl/styles.xml': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="4">
<numFmt numFmtId="164" formatCode="[Red]0.00"/>
<numFmt numFmtId="165" formatCode="dd/mm/yyyy;@"/>
<numFmt numFmtId="166" formatCode="&quot;Day&quot; 0"/>
<numFmt numFmtId="167" formatCode="[h]:mm"/>
</numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="6">
<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="167"/>
</cellXfs>
</styleSheet>''',
    'xl/worksheets/sheet1.xml': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1"/>
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>
<row r="2"><c r="A2" s="1"><v>0</v></c><c r="B2" s="2"><v>-5.5</v></c><c r="C2" s="3"><v>1</v></c><c r="D2" s="4"><v>7</v></c><c r="E2" s="5"><v>1.5</v></c></row>
<row><c r="A3" t="inlineStr"><is><t>inline</t></is></c><c r="B3" t="d"><v>2021-07-04T00:00:00</v></c><c r="C3" t="str"><f>"x"</f><v>x</v></c><c r="D3"><f>1+1</f></c><c r="E3" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>
<row r="6" ht="20" customHeight="1"><c r="H6" s="2"/></row>
</sheetData>
</worksheet>''',
    'xl/worksheets/sheet2.xml': '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="2"><c r="B2"><v>42</v></c></row></sheetData>
</worksheet>''',
}


def make_edge_xlsx(path):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in EDGE_PARTS.items():
            z.writestr(name, text.encode('utf-8'))


if __name__ == '__main__':
    make_types_xls(os.path.join(HERE, 'types.xls'))
    make_types95_xls(os.path.join(HERE, 'types.xls'), os.path.join(HERE, 'types95.xls'))
    make_types_xls(os.path.join(HERE, 'password.xls'), password=True)
    make_strings_xls(os.path.join(HERE, 'strings.xls'))
    make_unordered_xls(os.path.join(HERE, 'unordered.xls'))
    make_types_xlsx(os.path.join(HERE, 'types.xlsx'))
    make_encrypted_xlsx(os.path.join(HERE, 'encrypted.xlsx'))
    make_edge_xlsx(os.path.join(HERE, 'edge.xlsx'))
