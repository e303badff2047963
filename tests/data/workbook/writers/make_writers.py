#!/usr/bin/python3
"""Makes the workbooks of tests/platform/tst_workbook_writers.cpp with real writers, and writes what
each of their cells holds, as the spreadsheet shows it, into expected.txt beside them. Run it from
any folder:

    /usr/bin/python3 tests/data/workbook/writers/make_writers.py              every book, expected.txt
    /usr/bin/python3 tests/data/workbook/writers/make_writers.py times ...    only the books named
    /usr/bin/python3 tests/data/workbook/writers/make_writers.py --expected   only expected.txt

Needs Debian's python3-xlsxwriter, python3-openpyxl, gnumeric (ssconvert) and libreoffice-calc-nogui
(soffice), for making the files only (expected.txt alone needs none of them): the test reads the
files committed here, and compares every cell the reader gives with expected.txt. The values there
come from what this script wrote, not from the reader: dates as dd/mm/yyyy (with hh:mm:ss when they
have a time), numbers to 15 digits, times as their formats show them, long texts by their runs.
Where a writer's file holds something other than what it was given, expected.txt says what the file
holds, and the reason is written beside it below (WRITER_HOLDS).

One book of every cell type, one of long texts and one of times, each saved by every writer:

  cells   every type of cell and formula result, dates at the calendar's edges (1900 date system)
  cells1904   the same in the 1904 date system
  texts   texts longer than a record of the .xls formats in 1-, 2- and 3-byte scripts, as cells and
          as formula results (a 10,000-character REPT among them), rich text, rows after them
  times   times of day, elapsed times and negative times under time formats, in both date systems,
          with what LibreOffice shows of each; the times at the edges of rounding and cutting
  sheets  a chart sheet between two worksheets: listed among the sheets skipped ("skipped" and what
          it is, after the cells), never read as a worksheet
  formats numbers under formats of several sections, each section showing a date, a time or the
          number by its own codes, chosen by conditions and signs, and minutes told from months by
          the letters around them, with what LibreOffice shows of each; in both date systems
  booleans  a CSV whose column of TRUE and FALSE LibreOffice takes as booleans, saved as Excel 97
          (LibreOffice only: each boolean a BOOLERR record of 9 bytes)

Writers: xlsxwriter (.xlsx, formula results given), openpyxl (.xlsx, formulas without results,
dates written as ISO text), Gnumeric (.xls of Excel 97, Excel 5/95, .xlsx; formulas recalculated)
and LibreOffice (.xls, .xlsx; formulas recalculated), both converting the xlsxwriter books.
"""
import datetime
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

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

# Times: the number, its format, and what the spreadsheet shows (LibreOffice, but for a negative time
# under a clock format: the reader keeps its sign, "-06:00:00", where LibreOffice shows the time of
# day before midnight, "18:00:00"). None: a date, shown as the reader shows every date. The numbers at
# the edges are written as a spreadsheet saves them, to 15 digits.
TIMES = [
    (0, 'hh:mm:ss', '00:00:00'), (0.5, 'hh:mm:ss', '12:00:00'), (1.0416667, 'hh:mm:ss', '01:00:00'),
    (-0.25, 'hh:mm:ss', '-06:00:00'),
    (0, '[h]:mm:ss', '0:00:00'), (0.5, '[h]:mm:ss', '12:00:00'), (1.0416667, '[h]:mm:ss', '25:00:00'),
    (-0.25, '[h]:mm:ss', '-6:00:00'),
    (2.5, '[mm]:ss', '3600:00'), (0.75, 'h:mm AM/PM', '6:00 PM'), (0.0104167, 'mm:ss', '15:00'),
    (45473.75, 'dd/mm/yyyy hh:mm', None),
    # An elapsed time rounded to what its format shows, carried into the next unit.
    (0.999994212962963, '[h]:mm:ss', '24:00:00'),        # 23:59:59.5
    (6.94444444444444e-06, '[h]:mm:ss', '0:00:01'),      # 0.6 s
    (0.00069443287037037, '[mm]:ss', '01:00'),           # 59.999 s
    # A clock's whole units cut, not first rounded to the millisecond.
    (0.999999994212963, 'hh:mm:ss', '23:59:59'),         # 23:59:59.9995
    (0.000694438657407407, 'h:mm', '0:00'),              # 59.9995 s
    # Fractions of a second rounded to their digits.
    (0.000528680555555556, 'ss.00', '45.68'),            # 45.678 s
    # An elapsed time without seconds: rounded to the second, the units shown then cut.
    (0.999652777777778, '[h]:mm', '23:59'),              # 23:59:30
    (0.521180555555556, '[h]:mm', '12:30'),              # 12:30:30
    (0.00052662037037037, '[m]', '0'),                   # 45.5 s
    (0.521175347222222, '[h]', '12'),                    # 12:30:29.5
    # Conditions choose the section.
    (1.5, '[<1]hh:mm:ss;[h]:mm:ss', '36:00:00'),
    (0, '[>=1][h]:mm;hh:mm', '00:00'),
    # A fraction rounded from the seconds to 15 digits, carried where elapsed.
    (0.000528640046296296, 'h:mm:ss.000', '0:00:45.675'),   # 45.6745 s
    (1.15162037037037e-05, '[hh]:mm:ss.00', '00:00:01.00'),  # 0.995 s
    # A date's time cut to the second once.
    (45473.0005266192, 'dd/mm/yyyy hh:mm:ss', None),       # 00:00:45.4999
]


# Formats of several sections and minutes or months: the number, its format, what the reader gives (a
# date, a time or a number) and, for a time or a number, what the spreadsheet shows (LibreOffice).
# A date is shown as the reader shows every date, the negative numbers' own section's of the number
# without its sign; what LibreOffice shows of it beside it. A later section that takes numbers above 0
# too keeps a negative time's sign, where LibreOffice leaves it out.
FORMATS = [
    (1234.5678, '[<1]hh:mm;dd/mm/yyyy hh:mm', 'date', None),      # 18/05/1903 13:37
    (0.5, '[<1]hh:mm;dd/mm/yyyy hh:mm', 'date', '12:00'),
    (0.25, '[>=1]dd/mm/yyyy;hh:mm', 'date', '06:00'),
    (45473.25, '[>=1]dd/mm/yyyy;hh:mm', 'date', None),             # 30/06/2024
    (-45473.5, 'hh:mm;dd/mm/yyyy', 'date', None),                  # 30/06/2024
    (0, '0.00;dd/mm/yyyy;hh:mm', 'date', '00:00'),
    (3.25, '[>5]0.0;hh:mm', 'date', '06:00'),
    (-0.25, '[>1]0.00;[h]:mm', 'date', '-6:00'),                   # 6:00
    (5, '[<1]hh:mm;[<2]dd/mm/yyyy', 'number', '5'),
    (1234.5678, 'mmm h:mm', 'date', None),                        # May 13:37
    (45473.75, 'h:mmm', 'date', None),                            # 18:Jun
    (45473.75, 'mmmmm h:mm', 'date', None),                       # J 18:00
    (45473.5104, 'ss mm', 'date', '58 14'),
    (45473.5104, 'hh:mm:ss mm', 'date', None),                    # 12:14:58 06
    (1.5104, '[h] m', 'date', '36 14'),
    (0.5104, 'h AM/PM mm', 'date', '12 PM 14'),
]


def date_serial(d, from1904=False):
    base = datetime.datetime(1904, 1, 1) if from1904 else datetime.datetime(1899, 12, 30)
    return (d - base).total_seconds() / 86400


# The cells book, row by row: the kind, the cell in column B, the cell in column C. A cell is (how it
# is written, what it is given, the name of its format or None): a number; a text; a boolean; a date
# (a datetime); a serial (a number under a date format); a formula (the formula and its result); a
# blank.
def cell_rows(from1904):
    return [
        ('number', ('number', 1250, None), ('formula', ('=B{r}*2', 2500), None)),
        ('fraction', ('number', 12.5, 'two'), ('formula', ('=B{r}/4', 3.125), None)),
        ('negative', ('number', -7.25, None), ('formula', ('=-B{r}', 7.25), None)),
        ('tenth', ('number', 0.1, None), None),
        ('large', ('number', 123456789012345, None), None),
        ('text', ('text', '0012345', None), ('formula', ('=B{r}&"x"', '0012345x'), None)),
        ('blanks kept', ('text', ' padded ', None), None),
        ('empty text formula', None, ('formula', ('=""', ''), None)),
        ('boolean', ('boolean', True, None), ('formula', ('=NOT(B{r})', False), None)),
        ('error', ('formula', ('=NA()', '#N/A'), None), ('formula', ('=1/0', '#DIV/0!'), None)),
        ('blank', ('blank', None, 'two'), None),
        ('date', ('date', datetime.datetime(2024, 3, 31), 'date'),
         ('formula', ('=B{r}+1', date_serial(datetime.datetime(2024, 4, 1), from1904)), 'date')),
        ('date and time', ('date', datetime.datetime(2024, 3, 31, 10, 20, 30), 'stamp'), None),
        ('first day', ('serial', 0 if from1904 else 1, 'date'), None),
        ('day before the false leap day', ('serial', 59, 'date'), None),
        ('the false leap day', ('serial', 60, 'date'), None),
        ('day after it', ('serial', 61, 'date'), None),
        ('last day', ('date', datetime.datetime(9999, 12, 31), 'date'), None),
        ('newline', ('text', 'two\nlines', None), None),
        ('devanagari', ('text', '\u0915\u0930 \u0915\u091f\u094c\u0924\u0940', None), None),
    ]


def write_cell(ws, r, c, cell, formats):
    how, given, name = cell
    fmt = formats[name] if name else None
    if how in ('number', 'serial'):
        ws.write_number(r, c, given, fmt)
    elif how == 'text':
        ws.write_string(r, c, given)
    elif how == 'boolean':
        ws.write_boolean(r, c, given)
    elif how == 'date':
        ws.write_datetime(r, c, given, fmt)
    elif how == 'blank':
        ws.write_blank(r, c, None, fmt)
    elif how == 'formula':
        ws.write_formula(r, c, given[0].format(r=r + 1), fmt, given[1])


def xlsxwriter_books(folder, books):
    """The books named as xlsxwriter saves them; the other writers convert these."""
    import xlsxwriter
    made = []
    for name, from1904 in (('cells', False), ('cells1904', True)):
        if name not in books:
            continue
        path = os.path.join(folder, name + '.xlsx')
        wb = xlsxwriter.Workbook(path, {'date_1904': from1904, 'strings_to_numbers': False})
        ws = wb.add_worksheet('Cells')
        formats = {'date': wb.add_format({'num_format': 'dd/mm/yyyy'}),
                   'stamp': wb.add_format({'num_format': 'dd/mm/yyyy hh:mm:ss'}),
                   'two': wb.add_format({'num_format': '0.00'})}
        ws.write_row(0, 0, ['Kind', 'Value', 'Formula'])
        for r, (kind, value, formula) in enumerate(cell_rows(from1904), start=1):
            ws.write_string(r, 0, kind)
            if value:
                write_cell(ws, r, 1, value, formats)
            if formula:
                write_cell(ws, r, 2, formula, formats)
        wb.close()
        made.append(path)

    if 'texts' in books:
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

    # A number, its format's code, and the number under that format, a row each.
    for name, from1904, title, rows in (('times', False, 'Times', TIMES), ('times1904', True, 'Times', TIMES),
                                        ('formats', False, 'Formats', FORMATS), ('formats1904', True, 'Formats', FORMATS)):
        if name not in books:
            continue
        path = os.path.join(folder, name + '.xlsx')
        wb = xlsxwriter.Workbook(path, {'date_1904': from1904})
        ws = wb.add_worksheet(title)
        ws.write_row(0, 0, ['Number', 'Format', 'Shown'])
        for r, row in enumerate(rows, start=1):
            number, code = row[0], row[1]
            ws.write_number(r, 0, number)
            ws.write_string(r, 1, code)
            ws.write_number(r, 2, number, wb.add_format({'num_format': code}))
        wb.close()
        made.append(path)

    if 'sheets' in books:
        path = os.path.join(folder, 'sheets.xlsx')
        wb = xlsxwriter.Workbook(path)
        ws = wb.add_worksheet('Data')
        ws.write_string(0, 0, 'one')
        ws.write_number(1, 0, 5)
        chart = wb.add_chart({'type': 'column'})
        chart.add_series({'values': '=Data!$A$2:$A$2'})
        wb.add_chartsheet('Chart1').set_chart(chart)
        wb.add_worksheet('Notes').write_string(0, 0, 'two')
        wb.close()
        made.append(path)
    return made


# The openpyxl book, row by row: the kind, the value, and what the file holds of it (openpyxl saves
# a formula without a result, so its cell holds none; a date, a time and a duration as what they
# are, dates as ISO text).
OPENPYXL_ROWS = [
    ('number', 1250, 'number', '1250'),
    ('fraction', 12.5, 'number', '12.5'),
    ('text', '0012345', 'text', '0012345'),
    ('boolean', False, 'boolean', 'False'),
    ('formula', '=B2*2', '=empty', ''),
    ('date', datetime.date(2024, 3, 31), 'date', '31/03/2024'),
    ('date and time', datetime.datetime(2024, 3, 31, 10, 20, 30), 'date', '31/03/2024 10:20:30'),
    ('before 1900', datetime.date(1850, 6, 1), 'date', '01/06/1850'),
    ('time', datetime.time(6, 30), 'date', '06:30:00'),
    ('duration', datetime.timedelta(hours=25), 'date', '25:00:00'),
    ('long text', 'x' * 9000 + DEVANAGARI_DA * 1000, 'text', None),
    ('after', 7, 'number', '7'),
]


def openpyxl_book(path):
    """Every type of cell as openpyxl saves it: formulas without results, dates as ISO text."""
    import openpyxl
    wb = openpyxl.Workbook()
    wb.iso_dates = True
    ws = wb.active
    ws.title = 'Cells'
    ws.append(['Kind', 'Value'])
    for kind, value, _, _ in OPENPYXL_ROWS:
        ws.append([kind, value])
    wb.save(path)


# --- what each file holds, as the reader is to give it -----------------------------------------

def escaped(text):
    """A text on one line: backslash, tab and line breaks escaped, other control characters by code."""
    out = []
    for c in text:
        code = ord(c)
        if c in '\\\t\n\r':
            out.append({'\\': '\\\\', '\t': '\\t', '\n': '\\n', '\r': '\\r'}[c])
        elif code < 0x20 or 0x7F <= code < 0xA0 or 0xD800 <= code < 0xE000 or code == 0xFFFD:
            out.append('\\u%04x' % code)
        else:
            out.append(c)
    return ''.join(out)


def shown_text(text):
    """A text whole when short; a long one by its length and checksum, then its runs of one character
    when it has few, else its start and end."""
    if len(text) <= 100:
        return escaped(text)
    runs, k = [], 0
    while k < len(text) and len(runs) <= 12:
        end = k
        while end < len(text) and text[end] == text[k]:
            end += 1
        runs.append('%s*%d' % (escaped(text[k]), end - k))
        k = end
    body = ' '.join(runs) if len(runs) <= 12 else escaped(text[:30]) + '\u2026' + escaped(text[-30:])
    return '{%d chars, sha1 %s} %s' % (len(text), hashlib.sha1(text.encode('utf-8')).hexdigest()[:16], body)


def number_text(value):
    """A number to 15 significant digits, a whole one by its digits."""
    return '%d' % value if value == int(value) and abs(value) < 1e15 else '%.15g' % value


def date_text(moment):
    text = '%02d/%02d/%04d' % (moment.day, moment.month, moment.year)
    if moment.hour or moment.minute or moment.second:
        text += ' %02d:%02d:%02d' % (moment.hour, moment.minute, moment.second)
    return text


def serial_date(serial, from1904):
    """The day a date serial is: in the 1900 system 60 is the 29/02/1900 that never was, shown as
    28/02/1900; the days before it are counted from 31/12/1899."""
    if from1904:
        return datetime.datetime(1904, 1, 1) + datetime.timedelta(days=serial)
    if serial < 61:
        serial = min(serial, 59) + 1
    return datetime.datetime(1899, 12, 30) + datetime.timedelta(days=serial)


def given_cell(cell, from1904):
    """(type, value) of a cell of the cells book as it was given; None for a blank."""
    how, given, name = cell
    if how == 'number':
        return 'number', number_text(given)
    if how == 'text':
        return 'text', shown_text(given)
    if how == 'boolean':
        return 'boolean', 'True' if given else 'False'
    if how == 'date':
        return 'date', date_text(given)
    if how == 'serial':
        return 'date', date_text(serial_date(given, from1904))
    if how == 'formula':
        result = given[1]
        if name == 'date':
            return '=date', date_text(serial_date(result, from1904))
        if isinstance(result, bool):
            return '=boolean', 'True' if result else 'False'
        if isinstance(result, str) and result.startswith('#'):
            return '=error', result
        if isinstance(result, str):
            return '=text', shown_text(result)
        return '=number', number_text(result)
    return None


def book_cells(book):
    """Every cell of a book as xlsxwriter was given it: (sheet, row, column, type, value, given
    text or None), in the order the reader gives them."""
    cells = []
    if book in ('cells', 'cells1904'):
        from1904 = book == 'cells1904'
        for c, head in enumerate(['Kind', 'Value', 'Formula'], start=1):
            cells.append(('Cells', 1, c, 'text', head, head))
        for r, (kind, value, formula) in enumerate(cell_rows(from1904), start=2):
            cells.append(('Cells', r, 1, 'text', kind, kind))
            for c, cell in ((2, value), (3, formula)):
                got = given_cell(cell, from1904) if cell else None
                if got:
                    text = cell[1] if cell[0] == 'text' else cell[1][1] if cell[0] == 'formula' and isinstance(cell[1][1], str) else None
                    cells.append(('Cells', r, c) + got + (text,))
    elif book == 'texts':
        rows = [(name, ('text', text)) for name, text in LONG_TEXTS]
        rows += [('formula ' + formula[:20], ('=text', result)) for formula, result in FORMULA_TEXTS]
        rows += [(name, ('text', ''.join(text for text, _ in runs))) for name, runs in (('rich', RICH), ('rich short', RICH_SHORT))]
        for r, (label, (kind, text)) in enumerate(rows, start=1):
            cells.append(('Texts', r, 1, 'text', shown_text(label), label))
            cells.append(('Texts', r, 2, kind, shown_text(text), text))
        for k in range(3):
            r = len(rows) + k + 1
            cells.append(('Texts', r, 1, 'text', 'after %d' % k, 'after %d' % k))
            cells.append(('Texts', r, 2, 'number', number_text(k + 1), None))
    elif book in ('times', 'times1904'):
        from1904 = book == 'times1904'
        for c, head in enumerate(['Number', 'Format', 'Shown'], start=1):
            cells.append(('Times', 1, c, 'text', head, head))
        for r, (number, code, shown) in enumerate(TIMES, start=2):
            cells.append(('Times', r, 1, 'number', number_text(number), None))
            cells.append(('Times', r, 2, 'text', escaped(code), code))
            if shown is None:
                whole = datetime.timedelta(days=number)
                shown = date_text(serial_date(whole.days, from1904) + datetime.timedelta(seconds=round(whole.seconds)))
            cells.append(('Times', r, 3, 'date', shown, None))
    elif book in ('formats', 'formats1904'):
        from1904 = book == 'formats1904'
        for c, head in enumerate(['Number', 'Format', 'Shown'], start=1):
            cells.append(('Formats', 1, c, 'text', head, head))
        for r, (number, code, kind, shown) in enumerate(FORMATS, start=2):
            cells.append(('Formats', r, 1, 'number', number_text(number), None))
            cells.append(('Formats', r, 2, 'text', escaped(code), code))
            if shown is None:
                whole = datetime.timedelta(days=abs(number))
                shown = date_text(serial_date(whole.days, from1904) + datetime.timedelta(seconds=whole.seconds))
            cells.append(('Formats', r, 3, kind, shown, None))
    elif book == 'sheets':
        cells += [('Data', 1, 1, 'text', 'one', 'one'), ('Data', 2, 1, 'number', '5', None),
                  ('Notes', 1, 1, 'text', 'two', 'two'), ('Chart1', '', '', 'skipped', 'a chart', None)]
    return cells


def as_code_page_1252(text):
    return text.encode('cp1252', errors='replace').decode('cp1252')


# Where a writer's file holds something other than what it was given, and why.
def writer_holds(writer, cell):
    sheet, row, column, kind, value, text = cell
    # Excel 5/95 keeps text in one code page (Windows-1252 here): Gnumeric writes each character
    # outside it as '?'.
    if writer == 'gnumeric95' and text is not None and as_code_page_1252(text) != text:
        return sheet, row, column, kind, shown_text(as_code_page_1252(text)), text
    # xlsxwriter writes a formula's empty text result as an empty value, no type: no result.
    if writer == 'xlsxwriter' and kind == '=text' and text == '':
        return sheet, row, column, '=empty', '', text
    # LibreOffice saves TRUE given as a value as the formula TRUE().
    if writer == 'libreoffice' and kind == 'boolean':
        return sheet, row, column, '=boolean', value, text
    # Gnumeric and LibreOffice save a chart sheet as a worksheet that holds the chart and no cells.
    if writer != 'xlsxwriter' and kind == 'skipped':
        return None
    return cell


BOOKS = ('cells', 'cells1904', 'texts', 'times', 'times1904', 'sheets', 'formats', 'formats1904')
WRITERS = (('gnumeric', 'xls'), ('gnumeric', 'xlsx'), ('gnumeric95', 'xls'), ('libreoffice', 'xls'),
           ('libreoffice', 'xlsx'), ('xlsxwriter', 'xlsx'))


# The booleans book: the CSV's rows, each cell as the spreadsheet shows it.
BOOLEANS = [('Name', 'Active', 'Amount'), ('alpha', 'TRUE', '10'), ('beta', 'FALSE', '20'), ('gamma', 'TRUE', '30'),
            ('delta', 'FALSE', '40')]


def booleans_lines():
    name = 'libreoffice-booleans.xls'
    lines = []
    for r, row in enumerate(BOOLEANS, start=1):
        for c, value in enumerate(row, start=1):
            if r > 1 and c == 2:
                kind, value = 'boolean', 'True' if value == 'TRUE' else 'False'
            else:
                kind = 'number' if value.isdigit() else 'text'
            lines.append((name, '\t'.join([name, 'booleans', str(r), str(c), kind, value])))
    return lines


def booleans_book(work, profile):
    """The booleans book as LibreOffice saves it from its CSV, TRUE and FALSE taken as booleans."""
    source = os.path.join(work, 'booleans.csv')
    with open(source, 'w', newline='') as out:
        out.write(''.join(','.join(row) + '\r\n' for row in BOOLEANS))
    folder = os.path.join(work, 'lo-csv')
    os.makedirs(folder, exist_ok=True)
    run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--infilter=CSV:44,34,76,1,,1033,false,true',
         '--convert-to', 'xls:MS Excel 97', '--outdir', folder, source])
    return os.path.join(folder, 'booleans.xls')


def expected_lines():
    lines = booleans_lines()
    for book in BOOKS:
        for writer, suffix in WRITERS:
            name = '%s-%s.%s' % (writer, book, suffix)
            for cell in book_cells(book):
                held = writer_holds(writer, cell)
                if held is None:
                    continue
                sheet, row, column, kind, value, _ = held
                lines.append((name, '\t'.join([name, sheet, str(row), str(column), kind, value])))
    name = 'openpyxl-cells.xlsx'
    rows = [('Kind', 'text', 'Kind'), ('Value', 'text', 'Value')]
    for r, (kind, value, held, shown) in enumerate(OPENPYXL_ROWS, start=2):
        lines.append((name, '\t'.join([name, 'Cells', str(r), '1', 'text', kind])))
        lines.append((name, '\t'.join([name, 'Cells', str(r), '2', held, shown if shown is not None else shown_text(value)])))
    lines[len(lines) - 2 * len(OPENPYXL_ROWS):len(lines) - 2 * len(OPENPYXL_ROWS)] = [
        (name, '\t'.join([name, 'Cells', '1', str(c), kind, head])) for c, (head, kind, _) in enumerate(rows, start=1)]
    lines.sort(key=lambda line: line[0])   # by file, each file's cells in order (the sort is stable)
    return [line for _, line in lines]


def write_expected():
    with open(os.path.join(HERE, 'expected.txt'), 'w', encoding='utf-8', newline='\n') as out:
        out.write('# file\tsheet\trow\tcolumn\ttype (= a formula)\tvalue as the spreadsheet shows it (a long text by its runs)'
                  ' - written by make_writers.py from what it wrote\n')
        for line in expected_lines():
            out.write(line + '\n')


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
    args = sys.argv[1:]
    if args != ['--expected']:
        books = [book for book in args if book in BOOKS + ('booleans',)] or list(BOOKS) + ['booleans']
        make_books(books, everything=not args)
    write_expected()


def make_books(books, everything):
    """The books named, as every writer saves them, in place of the files of those books (with the
    openpyxl book when `everything`)."""
    with tempfile.TemporaryDirectory() as work:
        profile = libreoffice_profile(work)
        keep = []
        if 'booleans' in books:
            keep.append((booleans_book(work, profile), 'libreoffice-booleans.xls'))
            books = [book for book in books if book != 'booleans']
        sources = xlsxwriter_books(work, books)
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
        if everything:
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
