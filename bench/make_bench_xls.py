#!/usr/bin/python3
"""Writes the .xls workbook that bench_workbook reads: make_bench_xls.py ROWS PATH.
Needs Debian's python3-xlwt (apt-get install python3-xlwt); the build does not."""
import datetime
import sys

import xlwt

rows, path = int(sys.argv[1]), sys.argv[2]
wb = xlwt.Workbook()
wb.add_sheet('Welcome').write(2, 6, '26Q deductee corrections')
ws = wb.add_sheet('Deductee')
date_style = xlwt.easyxf(num_format_str='dd/mm/yyyy')
headings = ['SrNo (412)', 'PAN Ref (413)', 'Code (414)', 'PAN (415)', 'Name (416)', 'Section', 'Paid on (418)',
            'Amount (419)', 'Tax deposited (420)', 'Rate (423)', 'Reason for Non-deduction', 'Amount as text']
for c, h in enumerate(headings):
    ws.write(0, c, h)
base = datetime.date(2024, 4, 1)
for r in range(1, rows + 1):
    ws.write(r, 0, r)
    ws.write(r, 1, 'REF%07d' % r)
    ws.write(r, 2, 1 + r % 2)
    ws.write(r, 3, 'ABCDE%04dF' % (r % 10000))
    ws.write(r, 4, 'Deductee number %d' % r)
    ws.write(r, 5, '194C')
    ws.write(r, 6, base + datetime.timedelta(days=r % 365), date_style)
    ws.write(r, 7, r * 1.25)
    ws.write(r, 8, round(r * 0.0125, 2))
    ws.write(r, 9, 1.0)
    ws.write(r, 10, 'A' if r % 50 == 0 else '')
    ws.write(r, 11, '%d.00' % r)
wb.active_sheet = 1
ws.set_selected(True)
wb.get_sheet(0).set_selected(False)
wb.save(path)
