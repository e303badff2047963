#!/usr/bin/python3
"""Makes the workbook fixtures of tests/challan/tst_challanimport.cpp. Run it from any folder:

    /usr/bin/python3 tests/data/challan/make_fixtures.py

Needs Debian's python3-xlwt (for making the fixtures only; the build does not use it). The files
are committed; run this again only to change them. The test writes the same rows as .xlsx itself
(keep the two in step).

  three_rows.xls    first sheet "Challan_Addition": three challan rows (rows 2 to 4), then a row
                    whose column 1 is empty and one more filled row that must not be read
  invalid_third.xls the same, with a book entry "X" and nil "N" in the third row (row 4)
  wrong_sheet.xls   first sheet "Sheet1", the three rows on a second sheet "Challan_Addition"
"""
import datetime
import os

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
HEADINGS = ["Sr", "TDS", "Surcharge", "Cess", "Interest", "Fee", "Others", "Total", "Book Entry",
            "BSR Code", "Challan / Voucher No", "Date of Deposit", "Minor Head", "Interest Allocated",
            "Other Allocated", "Nil Challan", "Remarks"]
# Columns 1 to 17; None leaves the cell blank.
ROWS = [
    [1, 1000, 0, 30, 10, 100, 0, 1140, "N", "0510308", "12345", datetime.date(2013, 8, 7), "200", 0, 0, "N", "x"],
    [2, 2500, 0, 75, 0, 0, 5, 2580, "Y", "0510309", "54321", datetime.date(2013, 8, 9), None, 0, 5, "N", None],
    [3, None, None, None, None, None, None, None, "N", None, None, datetime.date(2013, 9, 1), "400", None, None, "Y",
     None],
]
AFTER = [9, 777, 0, 0, 0, 0, 0, 777, "N", "0510308", "99999", datetime.date(2013, 9, 2), "200", 0, 0, "N", None]


def fill(sheet, rows):
    date_style = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    for c, h in enumerate(HEADINGS):
        sheet.write(0, c, h)
    for r, row in enumerate(rows, start=1):
        if row is None:
            continue
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                sheet.write(r, c, v, date_style)
            else:
                sheet.write(r, c, v)


def book(name, first_sheet, rows, second=None):
    wb = xlwt.Workbook()
    fill(wb.add_sheet(first_sheet), rows)
    if second:
        fill(wb.add_sheet(second), rows)
    wb.save(os.path.join(HERE, name))


def main():
    rows = ROWS + [None, AFTER]   # row 5 empty ends the data
    book("three_rows.xls", "Challan_Addition", rows)
    bad = [list(r) for r in ROWS]
    bad[2][8] = "X"
    bad[2][15] = "N"
    book("invalid_third.xls", "Challan_Addition", bad + [None, AFTER])
    book("wrong_sheet.xls", "Sheet1", rows, second="Challan_Addition")


if __name__ == "__main__":
    main()
