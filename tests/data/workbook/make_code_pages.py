#!/usr/bin/python3
"""Writes code-pages.txt beside this script, which TstWorkbook::codePagesAsPublished reads: for each
single-byte code page the workbook reader knows, by number, the character of every byte as the
page's published mapping has it (Python's codecs carry them), '-' for a byte the page leaves
without one. Pages that read as another (ASCII and the system defaults) are listed by the page
they read as. Run it again when the reader comes to know another page, and commit the result."""
import os

PAGES = [(367, 'cp1252'), (437, 'cp437'), (720, 'cp720'), (737, 'cp737'), (775, 'cp775'), (850, 'cp850'),
         (852, 'cp852'), (855, 'cp855'), (857, 'cp857'), (858, 'cp858'), (860, 'cp860'), (861, 'cp861'),
         (862, 'cp862'), (863, 'cp863'), (864, 'cp864'), (865, 'cp865'), (866, 'cp866'), (869, 'cp869'),
         (874, 'cp874'), (1200, 'cp1252')] \
    + [(p, 'cp%d' % p) for p in range(1250, 1259)] \
    + [(10000, 'mac_roman'), (10006, 'mac_greek'), (10007, 'mac_cyrillic'), (10029, 'mac_latin2'),
       (10081, 'mac_turkish'), (20866, 'koi8_r'), (21866, 'koi8_u')] \
    + [(28590 + n, 'iso8859_%d' % n) for n in range(1, 10)] \
    + [(28603, 'iso8859_13'), (28605, 'iso8859_15'), (32768, 'mac_roman'), (32769, 'cp1252')]


def char(codec, b):
    try:
        return '%04X' % ord(bytes([b]).decode(codec))
    except UnicodeDecodeError:
        return '-'


with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'code-pages.txt'), 'w') as out:
    out.write('# page\tcodec\tthe character of bytes 0x00 to 0xFF, in hex; - none\n')
    for page, codec in PAGES:
        out.write('%d\t%s\t%s\n' % (page, codec, ' '.join(char(codec, b) for b in range(256))))
