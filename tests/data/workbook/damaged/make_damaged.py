#!/usr/bin/python3
"""Makes the damaged workbooks of TstWorkbookWriters::damagedAsReviewed: real writers' files, each
damaged in one way that once made the reader give wrong values or say too little. Run it from any
folder:

    /usr/bin/python3 tests/data/workbook/damaged/make_damaged.py

Needs Debian's python3-xlsxwriter, gnumeric (ssconvert) and libreoffice-calc-nogui (soffice), for
making the files only: the test reads the files committed here. After running it, print what the
reader makes of them (each refusal and the cells read just before it), review it, and commit it:

    build/ci/tests/platform/tst_workbook_writers --dump-damaged > tests/data/workbook/damaged/outcomes.txt

The book: a sheet of 45 rows (numbers, texts, dates, booleans), row 42 column 2 holding
=REPT("ab",4600), a text longer than a record of the .xls format, and a second sheet. Saved by
LibreOffice and Gnumeric as .xls and .xlsx, and as xlsxwriter writes it. The damage:

  .xls   the formula's STRING record, or its CONTINUE record, one byte short; the CONTINUE record
         removed; the first record of each cell type one byte short and cut to half; the first
         sheet's BOUNDSHEET record cut to half; the workbook stream cut inside the first sheet
  .xlsx  the styles, the workbook's relationships, the shared strings or the first sheet's part
         missing; the first sheet's part cut inside its data (a whole archive, its checksums right)

Besides, from the real writers' files in ../writers (Excel 97 and Excel 5/95 .xls, an .xlsx), needing
nothing but Python (run with --from-writers to make only these):

  a text formula's STRING record (with its CONTINUE records) removed, or moved after the next
  cell; the shared strings stating one string more than they hold, or (held in one record) their
  last string's character count one past its record; an .xlsx holding its first sheet's part twice,
  and one whose workbook part is packed by a method the reader lacks (Deflate64); the sheet's type
  in the list of sheets changed (a macro sheet, a chart, a module) over a worksheet's stream, its
  stream made a chart's, a second sheet listed at its place; the compound file's header, directory
  and the workbook stream's chain of sectors broken; .xlsx cells of each type as writers rarely
  write them (a boolean of 2, a type no cell has, an inline string with a value, a date that is none);
  an .xlsx whose first sheet's local header states another checksum and other sizes than the
  central directory (read by the directory, as the spreadsheet programs read it), whose checksum
  in the directory is changed, or whose local header names another part; an .xlsx boolean of a
  number past the largest a double holds, and a cell of the type "N"; the first sheet's DEFCOLWIDTH
  record stated empty, its bytes then read as a record typed EOF that carries 125 bytes (as a
  record one byte short leaves some Excel 5/95 files); the last sheet's stream marked a dialog
  sheet's by its WSBOOL record
"""
import datetime
import io
import os
import shutil
import struct
import sys
import tempfile
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
WRITERS = os.path.join(HERE, '..', 'writers')

NUMBER, RK, MULRK, LABELSST, BOOLERR, FORMULA, STRING, CONTINUE = 0x0203, 0x027E, 0x00BD, 0x00FD, 0x0205, 0x0006, 0x0207, 0x003C
BOF, EOF, BOUNDSHEET, SST = 0x0809, 0x000A, 0x0085, 0x00FC
DEFCOLWIDTH, WSBOOL = 0x0055, 0x0081
CELLS = (NUMBER, RK, MULRK, LABELSST, BOOLERR, FORMULA, 0x00BE, 0x0201, 0x0204, 0x00D6)
NAMES = {NUMBER: 'number', RK: 'rk', MULRK: 'mulrk', LABELSST: 'labelsst', BOOLERR: 'boolerr', FORMULA: 'formula'}


def book(path):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet('Deductees')
    date = wb.add_format({'num_format': 'dd/mm/yyyy'})
    ws.write_row(0, 0, ['SrNo', 'Name', 'Amount', 'Date', 'Paid'])
    for r in range(1, 45):
        ws.write_number(r, 0, r)
        if r == 41:
            ws.write_formula(r, 1, '=REPT("ab",4600)', None, 'ab' * 4600)
        else:
            ws.write_string(r, 1, 'Name %d' % r)
        ws.write_number(r, 2, 1000 + r * 12.5)
        ws.write_datetime(r, 3, datetime.datetime(2024, 4, 1) + datetime.timedelta(days=r), date)
        ws.write_boolean(r, 4, r % 2 == 0)
    second = wb.add_worksheet('Second')
    second.write_row(0, 0, ['Kind', 'Value'])
    second.write_row(1, 0, ['after', 7])
    wb.close()


class Compound:
    """A compound file whose workbook stream is rewritten in its own sectors, its size changed."""

    def __init__(self, path, small=False):
        self.data = bytearray(open(path, 'rb').read())
        self.size = 1 << struct.unpack_from('<H', self.data, 30)[0]
        fats = struct.unpack_from('<%dI' % struct.unpack_from('<I', self.data, 44)[0], self.data, 76)
        self.fat = []
        for s in fats:
            self.fat += struct.unpack_from('<%dI' % (self.size // 4), self.data, self.at(s))
        entries = self.chain(struct.unpack_from('<I', self.data, 48)[0])
        for k, sector in enumerate(entries):
            for i in range(self.size // 128):
                e = self.at(sector) + i * 128
                length = struct.unpack_from('<H', self.data, e + 64)[0]
                if self.data[e:e + max(length - 2, 0)].decode('utf-16le') in ('Workbook', 'Book'):
                    self.entry = e
        start = struct.unpack_from('<I', self.data, self.entry + 116)[0]
        size = struct.unpack_from('<I', self.data, self.entry + 120)[0]
        self.places = None
        if small and size < struct.unpack_from('<I', self.data, 56)[0]:
            # Kept in small sectors of 64 bytes, in the root entry's stream (changed there, within
            # its length, when `small`): the places of its own.
            root = self.chain(struct.unpack_from('<I', self.data, self.at(entries[0]) + 116)[0])
            table = b''.join(bytes(self.data[self.at(t):self.at(t) + self.size])
                             for t in self.chain(struct.unpack_from('<I', self.data, 60)[0]))
            self.places = []
            while start < 0xFFFFFFFA:
                self.places.append(self.at(root[start * 64 // self.size]) + start * 64 % self.size)
                start = struct.unpack_from('<I', table, 4 * start)[0]
            self.stream = b''.join(bytes(self.data[at:at + 64]) for at in self.places)[:size]
            return
        self.sectors = self.chain(start)
        self.stream = b''.join(bytes(self.data[self.at(s):self.at(s) + self.size]) for s in self.sectors)[:size]

    def at(self, sector):
        return (sector + 1) * self.size

    def chain(self, sector):
        out = []
        while sector < 0xFFFFFFFA:
            out.append(sector)
            sector = self.fat[sector]
        return out

    def save(self, path, stream):
        if self.places is not None:
            # A stream in small sectors changed within its length.
            assert len(stream) == len(self.stream)
            padded = stream + bytes(len(self.places) * 64 - len(stream))
            for k, at in enumerate(self.places):
                self.data[at:at + 64] = padded[k * 64:(k + 1) * 64]
            open(path, 'wb').write(self.data)
            return
        assert 4096 <= len(stream) <= len(self.sectors) * self.size
        padded = stream + bytes(len(self.sectors) * self.size - len(stream))
        for k, s in enumerate(self.sectors):
            self.data[self.at(s):self.at(s) + self.size] = padded[k * self.size:(k + 1) * self.size]
        struct.pack_into('<I', self.data, self.entry + 120, len(stream))
        open(path, 'wb').write(self.data)


def records(stream):
    """(offset, type, length) of each record."""
    out, at = [], 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from('<HH', stream, at)
        out.append((at, kind, length))
        at += 4 + length
    return out


def moved(stream, at, taken):
    """The stream with the sheets that start after `at` placed `taken` bytes earlier, as a writer
    saving the damaged records would place them."""
    out = bytearray(stream)
    for where, kind, length in records(stream):
        if kind == BOUNDSHEET and length >= 4 and where != at:
            offset = struct.unpack_from('<I', out, where + 4)[0]
            if offset > at:
                struct.pack_into('<I', out, where + 4, offset - taken)
    return bytes(out)


def resized(stream, at, keep):
    """The stream with the record at `at` keeping the first `keep` bytes of its data."""
    kind, length = struct.unpack_from('<HH', stream, at)
    return moved(stream[:at] + struct.pack('<HH', kind, keep) + stream[at + 4:at + 4 + keep] + stream[at + 4 + length:],
                 at, length - keep)


def damaged_xls(source, base, out):
    cf = Compound(source)
    s = cf.stream
    all_records = records(s)
    first_sheet = struct.unpack_from('<I', s, next(at for at, kind, _ in all_records if kind == BOUNDSHEET) + 4)[0]
    sheet = [r for r in all_records if r[0] >= first_sheet]
    sheet_end = next(at for at, kind, _ in sheet if kind == EOF)
    made = {}
    string = next(r for r in sheet if r[1] == STRING)
    cont = next(r for r in sheet if r[0] > string[0] and r[1] == CONTINUE)
    made['string-short'] = resized(s, string[0], string[2] - 1)
    made['continue-short'] = resized(s, cont[0], cont[2] - 1)
    made['continue-removed'] = moved(s[:cont[0]] + s[cont[0] + 4 + cont[2]:], cont[0], 4 + cont[2])
    for kind, name in NAMES.items():
        # The first record of the type in a row after the heading.
        found = next((r for r in sheet if r[1] == kind and r[0] < sheet_end and struct.unpack_from('<H', s, r[0] + 4)[0] > 0), None)
        if found:
            made[name + '-short'] = resized(s, found[0], found[2] - 1)
            made[name + '-halved'] = resized(s, found[0], found[2] // 2)
    bound = next(r for r in all_records if r[1] == BOUNDSHEET)
    made['boundsheet-halved'] = resized(s, bound[0], bound[2] // 2)
    # Cut after the records of the first sheet's row 20: the stream ends inside the sheet.
    cut = next(at for at, kind, _ in sheet if kind in NAMES and struct.unpack_from('<H', s, at + 4)[0] == 21)
    made['sheet-cut'] = s[:cut]
    for name, stream in made.items():
        if len(stream) < 4096:
            stream = stream + bytes(4096 - len(stream))   # kept in the big sectors; zeros end the records
        cf.save(os.path.join(out, '%s-%s.xls' % (base, name)), stream)


def damaged_from_writer(source, base, out):
    """The damage of a text formula's result and of the shared strings, in a real writer's file."""
    cf = Compound(source)
    s = cf.stream
    all_records = records(s)
    made = {}
    strings = [k for k, r in enumerate(all_records) if r[1] == STRING]
    if strings:
        k = strings[0]
        string = all_records[k]
        end = k + 1   # the STRING with the CONTINUE records of its text
        while end < len(all_records) and all_records[end][1] == CONTINUE:
            end += 1
        start, stop = string[0], all_records[end][0]
        made['string-removed'] = moved(s[:start] + s[stop:], start, stop - start)
        following = next(r for r in all_records[end:] if r[1] in CELLS or r[1] == EOF)
        if following[1] != EOF:
            after = following[0] + 4 + following[2]
            made['string-moved'] = s[:start] + s[stop:after] + s[start:stop] + s[after:]
    sst = next((r for r in all_records if r[1] == SST), None)
    if sst:
        at = sst[0]
        changed = bytearray(s)
        struct.pack_into('<I', changed, at + 8, struct.unpack_from('<I', s, at + 8)[0] + 1)
        made['strings-count-larger'] = bytes(changed)
        if all_records[all_records.index(sst) + 1][1] != CONTINUE:
            # The last string's character count one past what its record holds.
            count = struct.unpack_from('<I', s, at + 8)[0]
            p = at + 12
            for _ in range(count):
                last = p
                chars, flags = struct.unpack_from('<HB', s, p)
                p += 3 + (2 if flags & 8 else 0) + (4 if flags & 4 else 0)
                runs = struct.unpack_from('<H', s, last + 3)[0] if flags & 8 else 0
                ext = struct.unpack_from('<I', s, last + 3 + (2 if flags & 8 else 0))[0] if flags & 4 else 0
                p += chars * (2 if flags & 1 else 1) + runs * 4 + ext
            changed = bytearray(s)
            struct.pack_into('<H', changed, last, struct.unpack_from('<H', s, last)[0] + 1)
            made['strings-count-past'] = bytes(changed)
    for name, stream in made.items():
        if len(stream) < 4096:
            stream = stream + bytes(4096 - len(stream))
        cf.save(os.path.join(out, '%s-%s.xls' % (base, name)), stream)


def damaged_xlsx(source, base, out):
    with zipfile.ZipFile(source) as z:
        names = z.namelist()
        parts = {n: z.read(n) for n in names}
    rels = 'xl/_rels/workbook.xml.rels'
    sheet = next(n for n in names if n.startswith('xl/worksheets/') and n.endswith('.xml') and '1' in n)
    strings = next((n for n in names if n.lower().endswith('sharedstrings.xml')), None)
    styles = next(n for n in names if n.endswith('styles.xml'))

    def write(name, changed):
        with zipfile.ZipFile(os.path.join(out, '%s-%s.xlsx' % (base, name)), 'w', zipfile.ZIP_DEFLATED) as z:
            for n in names:
                if n in changed:
                    if changed[n] is not None:
                        z.writestr(n, changed[n])
                else:
                    z.writestr(n, parts[n])

    write('styles-missing', {styles: None})
    write('relationships-missing', {rels: None})
    write('sheet-missing', {sheet: None})
    if strings:
        write('strings-missing', {strings: None})
    data = parts[sheet]
    cut = data.index(b'<row r="21"')
    write('sheet-cut', {sheet: data[:cut + 40]})


def packed_by(data, name, method):
    """The archive with the entry `name` stated, in its local header and the central directory alike,
    as packed by `method`."""
    out = bytearray(data)
    for signature, field, name_at in ((b'PK\x03\x04', 8, 30), (b'PK\x01\x02', 10, 46)):
        at = out.find(signature)
        while at >= 0:
            if out[at + name_at:at + name_at + len(name)] == name.encode():
                struct.pack_into('<H', out, at + field, method)
            at = out.find(signature, at + 4)
    return bytes(out)


def damaged_zip_from_writer(source, base, out):
    """A real writer's .xlsx holding its first sheet's part twice, and with its workbook part packed
    by Deflate64, a method the reader lacks."""
    with zipfile.ZipFile(source) as z:
        names = z.namelist()
        parts = {n: z.read(n) for n in names}
    sheet = next(n for n in names if n.startswith('xl/worksheets/') and n.endswith('.xml'))
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')   # the name written twice
        with zipfile.ZipFile(os.path.join(out, base + '-part-twice.xlsx'), 'w', zipfile.ZIP_DEFLATED) as z:
            for n in names:
                info = zipfile.ZipInfo(n, (2024, 4, 1, 0, 0, 0))
                z.writestr(info, parts[n], zipfile.ZIP_DEFLATED)
                if n == sheet:
                    z.writestr(info, parts[n], zipfile.ZIP_DEFLATED)
    whole = io.BytesIO()
    with zipfile.ZipFile(whole, 'w', zipfile.ZIP_DEFLATED) as z:
        for n in names:
            z.writestr(zipfile.ZipInfo(n, (2024, 4, 1, 0, 0, 0)), parts[n], zipfile.ZIP_DEFLATED)
    with open(os.path.join(out, base + '-workbook-unpackable.xlsx'), 'wb') as f:
        f.write(packed_by(whole.getvalue(), 'xl/workbook.xml', 9))


def entry_headers(data, name):
    """The offsets of the local header and of the central directory's entry of the archive's entry
    `name`."""
    central = data.find(b'PK\x01\x02')
    while central >= 0:
        length = struct.unpack_from('<H', data, central + 28)[0]
        if data[central + 46:central + 46 + length] == name.encode():
            return struct.unpack_from('<I', data, central + 42)[0], central
        central = data.find(b'PK\x01\x02', central + 4)
    raise ValueError('no entry ' + name)


def damaged_headers_from_writer(source, base, out):
    """A real writer's .xlsx, its bytes as written but for its first sheet's entry: its local header
    stating another checksum and other sizes than the central directory, which the spreadsheet
    programs pass over; its checksum in the central directory changed; its local header naming
    another part."""
    with open(source, 'rb') as f:
        data = f.read()
    with zipfile.ZipFile(source) as z:
        sheet = next(n for n in z.namelist() if n.startswith('xl/worksheets/') and n.endswith('.xml'))
    local, central = entry_headers(data, sheet)

    def write(name, change):
        changed = bytearray(data)
        change(changed)
        with open(os.path.join(out, '%s-%s.xlsx' % (base, name)), 'wb') as f:
            f.write(bytes(changed))

    def local_sizes(d):
        crc, packed, size = struct.unpack_from('<III', d, local + 14)
        struct.pack_into('<III', d, local + 14, crc ^ 0x5A5A5A5A, packed + 7, size // 2)

    def checksum(d):
        struct.pack_into('<I', d, central + 16, struct.unpack_from('<I', d, central + 16)[0] ^ 1)

    def local_name(d):
        d[local + 30 + len(sheet) - 5] = ord('2')   # xl/worksheets/sheet2.xml

    write('local-sizes-other', local_sizes)
    write('checksum-other', checksum)
    write('local-name-other', local_name)


def inserted(stream, at, data):
    """The stream with `data` put in at `at`, the sheets after it placed that much later."""
    out = bytearray(stream[:at] + data + stream[at:])
    for where, kind, length in records(bytes(out)):
        if kind == BOUNDSHEET and length >= 4:
            offset = struct.unpack_from('<I', out, where + 4)[0]
            if offset >= at:
                struct.pack_into('<I', out, where + 4, offset + len(data))
    return bytes(out)


def damaged_sheets_from_writer(source, base, out):
    """The first sheet's type in the list of sheets changed over its worksheet's stream; its stream
    made a chart's; a second sheet listed at its place; the compound file broken in its header, its
    directory and the workbook stream's chain."""
    cf = Compound(source)
    s = cf.stream
    all_records = records(s)
    bound = next(r for r in all_records if r[1] == BOUNDSHEET)
    made = {}
    for name, kind in (('macro', 1), ('chart', 2), ('module', 6)):
        changed = bytearray(s)
        changed[bound[0] + 4 + 5] = kind
        made['sheet-listed-as-' + name] = bytes(changed)
    first_sheet = struct.unpack_from('<I', s, bound[0] + 4)[0]
    changed = bytearray(s)
    struct.pack_into('<H', changed, first_sheet + 6, 0x0020)   # its BOF: a chart's stream
    made['sheet-a-chart'] = bytes(changed)
    data = s[bound[0] + 4:bound[0] + 4 + bound[2]]
    name_at = 6
    if data[name_at + 1:name_at + 2] in (b'\x00', b'\x01') and len(data) == name_at + 2 + data[name_at] * (2 if data[name_at + 1] else 1):
        copy = data[:name_at] + bytes([4, 0]) + b'Copy'   # BIFF8: a character count, a flags byte
    else:
        copy = data[:name_at] + bytes([4]) + b'Copy'      # BIFF5
    made['sheets-at-one-place'] = inserted(s, bound[0] + 4 + bound[2], struct.pack('<HH', BOUNDSHEET, len(copy)) + copy)
    for name, stream in made.items():
        if len(stream) < 4096:
            stream = stream + bytes(4096 - len(stream))
        Compound(source).save(os.path.join(out, '%s-%s.xls' % (base, name)), stream)
    # The compound file itself.
    whole = bytes(cf.data)
    per = cf.size // 4
    fats = struct.unpack_from('<%dI' % struct.unpack_from('<I', whole, 44)[0], whole, 76)

    def with_fat(sector, value):
        changed = bytearray(whole)
        struct.pack_into('<I', changed, cf.at(fats[sector // per]) + 4 * (sector % per), value)
        return bytes(changed)

    def with_header(at, fmt, value):
        changed = bytearray(whole)
        struct.pack_into(fmt, changed, at, value)
        return bytes(changed)

    sectors = len(whole) // cf.size
    broken = {
        'cf-sector-size': with_header(30, '<H', 10),
        'cf-directory-past-end': with_header(48, '<I', sectors + 40),
        'cf-stream-sector-free': with_fat(cf.sectors[1], 0xFFFFFFFF),
        'cf-stream-past-end': with_fat(cf.sectors[1], sectors + 40),
        'cf-stream-loop': with_fat(cf.sectors[2], cf.sectors[1]),
    }
    for name, data in broken.items():
        open(os.path.join(out, '%s-%s.xls' % (base, name)), 'wb').write(data)


def damaged_types_from_writer(source, base, out):
    """Cells of each type as writers rarely write them, one copy each: a boolean of 2, a cell of a
    type no cell has, an inline string with a value, a date written as text that is no date."""
    with zipfile.ZipFile(source) as z:
        names = z.namelist()
        parts = {n: z.read(n) for n in names}
    sheet = next(n for n in names if n.startswith('xl/worksheets/') and n.endswith('.xml'))
    data = parts[sheet]
    boolean = data.index(b't="b"><v>1</v>')
    number = data.index(b'<v>1250</v>')
    cell = data.rindex(b'<c ', 0, number)
    changes = {
        'boolean-two': data[:boolean] + b't="b"><v>2</v>' + data[boolean + len(b't="b"><v>1</v>'):],
        'type-unknown': data[:cell + 3] + b't="q" ' + data[cell + 3:],
        'inline-with-value': data[:cell + 3] + b't="inlineStr" ' + data[cell + 3:],
        'boolean-past-largest': data[:boolean] + b't="b"><v>1e400</v>' + data[boolean + len(b't="b"><v>1</v>'):],
        'type-capital-n': data[:cell + 3] + b't="N" ' + data[cell + 3:],
        'date-not-a-date': data[:cell + 3] + b't="d" ' + data[cell + 3:number] + b'<v>2024-02-30</v>'
                           + data[number + len(b'<v>1250</v>'):],
    }
    for name, changed in changes.items():
        with zipfile.ZipFile(os.path.join(out, '%s-%s.xlsx' % (base, name)), 'w', zipfile.ZIP_DEFLATED) as z:
            for n in names:
                z.writestr(zipfile.ZipInfo(n, (2024, 4, 1, 0, 0, 0)), changed if n == sheet else parts[n], zipfile.ZIP_DEFLATED)


def padded(stream):
    return stream + bytes(max(0, 4096 - len(stream)))   # kept in the big sectors; zeros end the records


def damaged_length_from_writer(source, base, out):
    """The first sheet's DEFCOLWIDTH record stated empty, its two bytes left in place: read on from
    there, they are the head of a record typed EOF carrying 125 bytes."""
    cf = Compound(source)
    s = cf.stream
    all_records = records(s)
    first_sheet = struct.unpack_from('<I', s, next(at for at, kind, _ in all_records if kind == BOUNDSHEET) + 4)[0]
    at = next(at for at, kind, _ in all_records if at >= first_sheet and kind == DEFCOLWIDTH)
    assert struct.unpack_from('<HH', s, at + 4) == (EOF, 125)
    changed = bytearray(s)
    struct.pack_into('<H', changed, at + 2, 0)
    cf.save(os.path.join(out, '%s-defcolwidth-empty.xls' % base), padded(bytes(changed)))


def damaged_dialog_from_writer(source, base, out):
    """The last sheet's stream marked a dialog sheet's: its WSBOOL record's dialog flag set."""
    cf = Compound(source, small=True)
    s = cf.stream
    all_records = records(s)
    last_sheet = struct.unpack_from('<I', s, [at for at, kind, _ in all_records if kind == BOUNDSHEET][-1] + 4)[0]
    at = next(at for at, kind, _ in all_records if at >= last_sheet and kind == WSBOOL)
    changed = bytearray(s)
    changed[at + 4] |= 0x10
    cf.save(os.path.join(out, '%s-sheet-a-dialog.xls' % base), bytes(changed))


# The real writers' files the damage above is made from, and the name each copy starts with.
FROM_WRITERS = (('gnumeric-cells.xls', 'gnumeric-cells'), ('gnumeric-texts.xls', 'gnumeric-texts'),
                ('gnumeric95-cells.xls', 'gnumeric95-cells'), ('libreoffice-texts.xls', 'libreoffice-texts'))


def from_writers():
    for name, base in FROM_WRITERS:
        damaged_from_writer(os.path.join(WRITERS, name), base, HERE)
    damaged_zip_from_writer(os.path.join(WRITERS, 'xlsxwriter-cells.xlsx'), 'xlsxwriter-cells', HERE)
    for name, base in (('gnumeric-cells.xls', 'gnumeric-cells'), ('gnumeric95-cells.xls', 'gnumeric95-cells'),
                       ('libreoffice-texts.xls', 'libreoffice-texts')):
        damaged_sheets_from_writer(os.path.join(WRITERS, name), base, HERE)
    damaged_types_from_writer(os.path.join(WRITERS, 'xlsxwriter-cells.xlsx'), 'xlsxwriter-cells', HERE)
    for writer in ('gnumeric', 'gnumeric95'):
        damaged_length_from_writer(os.path.join(WRITERS, writer + '-cells.xls'), writer + '-cells', HERE)
    for writer in ('gnumeric', 'gnumeric95', 'libreoffice'):
        damaged_dialog_from_writer(os.path.join(WRITERS, writer + '-sheets.xls'), writer + '-sheets', HERE)
    for writer in ('gnumeric', 'libreoffice', 'xlsxwriter'):
        damaged_headers_from_writer(os.path.join(WRITERS, writer + '-cells.xlsx'), writer + '-cells', HERE)


def main():
    if sys.argv[1:] == ['--from-writers']:
        from_writers()
        return
    sys.path.insert(0, WRITERS)
    from make_writers import libreoffice_profile, run
    with tempfile.TemporaryDirectory() as work:
        profile = libreoffice_profile(work)
        source = os.path.join(work, 'book.xlsx')
        book(source)
        run(['ssconvert', '--recalc', '-T', 'Gnumeric_Excel:excel_biff8', source, os.path.join(work, 'gnumeric.xls')])
        run(['ssconvert', '--recalc', '-T', 'Gnumeric_Excel:xlsx2', source, os.path.join(work, 'gnumeric.xlsx')])
        for suffix, filter_name in (('xls', 'xls:MS Excel 97'), ('xlsx', 'xlsx:Calc MS Excel 2007 XML')):
            folder = os.path.join(work, 'lo-' + suffix)
            run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', filter_name,
                 '--outdir', folder, source])
            shutil.move(os.path.join(folder, 'book.' + suffix), os.path.join(work, 'libreoffice.' + suffix))
        shutil.copyfile(source, os.path.join(work, 'xlsxwriter.xlsx'))
        for name in os.listdir(HERE):
            if name.endswith('.xls') or name.endswith('.xlsx'):
                os.remove(os.path.join(HERE, name))
        for writer in ('libreoffice', 'gnumeric'):
            damaged_xls(os.path.join(work, writer + '.xls'), writer, HERE)
        for writer in ('libreoffice', 'gnumeric', 'xlsxwriter'):
            damaged_xlsx(os.path.join(work, writer + '.xlsx'), writer, HERE)
    from_writers()


if __name__ == '__main__':
    main()
