#!/usr/bin/python3
"""Writes CodePageTables.inc beside this script: the characters of the single-byte code pages the
workbook reader knows, by byte, from the published mappings (Python's codecs carry them). A byte a
page leaves without a character reads as U+FFFD. Run again after changing PAGES; review and commit
the result."""
import os

# Page number -> the codec of its published mapping.
PAGES = [(437, 'cp437'), (720, 'cp720'), (737, 'cp737'), (775, 'cp775'), (850, 'cp850'), (852, 'cp852'),
         (855, 'cp855'), (857, 'cp857'), (858, 'cp858'), (860, 'cp860'), (861, 'cp861'), (862, 'cp862'),
         (863, 'cp863'), (864, 'cp864'), (865, 'cp865'), (866, 'cp866'), (869, 'cp869'), (874, 'cp874')] \
    + [(p, 'cp%d' % p) for p in range(1250, 1259)] \
    + [(10000, 'mac_roman'), (10006, 'mac_greek'), (10007, 'mac_cyrillic'), (10029, 'mac_latin2'),
       (10081, 'mac_turkish'), (20866, 'koi8_r'), (21866, 'koi8_u')] \
    + [(28590 + n, 'iso8859_%d' % n) for n in range(1, 10)] + [(28603, 'iso8859_13'), (28605, 'iso8859_15')]


def char(codec, b):
    try:
        text = bytes([b]).decode(codec)
    except UnicodeDecodeError:
        return 0xFFFD
    assert len(text) == 1
    return ord(text)


def main():
    out = ['// Written by make_code_pages.py from the published mappings of the code pages: do not edit.',
           '// Each page: its number, the characters of bytes 0x80 to 0xFF, and those of bytes below 0x80',
           '// that are not ASCII (byte, character; ended by a byte of 0).']
    for page, codec in PAGES:
        upper = [char(codec, b) for b in range(0x80, 0x100)]
        lower = [(b, char(codec, b)) for b in range(1, 0x80) if char(codec, b) != b]
        assert char(codec, 0) == 0
        out.append('{%d, // %s' % (page, codec))
        out.append(' {' + ',\n  '.join(', '.join('0x%04X' % c for c in upper[k:k + 8]) for k in range(0, 128, 8)) + '},')
        out.append(' {' + ''.join('{0x%02X, 0x%04X}, ' % e for e in lower) + '{0, 0}}},')
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'CodePageTables.inc')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
