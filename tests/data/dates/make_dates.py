#!/usr/bin/env python3
"""Writes dates.tsv beside this script: dates and times worked out by Python's datetime, against
which tst_dates checks the program's date unit. Run it again only to change the table:
    python3 tests/data/dates/make_dates.py

Each line, tab-separated:
  iso       the value as an .xlsx date cell writes it (a date, a date and time, or a time alone)
  number    the day number a date cell holds (repr of the double)
  shown     the cell's text: dd/mm/yyyy, with " hh:mm:ss" when it has a time, or hh:mm:ss alone
  day       the days from 30/12/1899 to the date (empty for a time alone)
  number1904  the same date's number in a 1904 workbook (empty before 01/01/1904 or for a time)
"""
import datetime
import os
import random

DAY_ZERO = datetime.date(1899, 12, 30)
EPOCH_1904 = datetime.date(1904, 1, 1)
MS_PER_DAY = 86400000


def number_of(date, ms):
    """The spreadsheet's count: 1 is 01/01/1900, 60 the 29/02/1900 that never was, 61 01/03/1900;
    the days before 01/01/1900 (30/12/1899, day 0, aside) counted back from it, -1 being 31/12/1899."""
    days = (date - DAY_ZERO).days
    if date >= datetime.date(1900, 3, 1):
        n = days
    elif date >= datetime.date(1900, 1, 1):
        n = days - 1
    elif date == DAY_ZERO:
        n = 0
    else:
        n = -((datetime.date(1900, 1, 1) - date).days)
    return n + ms / MS_PER_DAY


def clock(ms):
    """hh:mm:ss cut to the second, as a clock shows it."""
    seconds = ms // 1000
    return (datetime.datetime.min + datetime.timedelta(seconds=seconds)).strftime("%H:%M:%S"), seconds


def iso_time(ms):
    t = (datetime.datetime.min + datetime.timedelta(milliseconds=ms)).time()
    text = t.strftime("%H:%M:%S")
    if ms % 1000:
        text += ".%03d" % (ms % 1000)
    return text


def row(date, ms, with_time):
    iso = date.isoformat() if date.year >= 1000 else "%04d-%02d-%02d" % (date.year, date.month, date.day)
    if with_time:
        iso += "T" + iso_time(ms)
    shown_date = "%02d/%02d/%04d" % (date.day, date.month, date.year)
    time_text, seconds = clock(ms)
    shown = shown_date + (" " + time_text if seconds else "")
    n1904 = ""
    if date >= EPOCH_1904:
        n1904 = repr((date - EPOCH_1904).days + ms / MS_PER_DAY)
    return "\t".join([iso, repr(number_of(date, ms)), shown, str((date - DAY_ZERO).days), n1904])


def time_row(ms):
    time_text, seconds = clock(ms)
    return "\t".join([iso_time(ms), repr(ms / MS_PER_DAY), time_text if seconds else "30/12/1899", "", ""])


def main():
    rng = random.Random(1904)
    lines = []
    # Every day around the start of the count and its false leap day.
    day = datetime.date(1899, 11, 1)
    while day <= datetime.date(1900, 4, 30):
        lines.append(row(day, 0, False))
        day += datetime.timedelta(days=1)
    # The ends of the calendar, leap days of every kind, the 1904 system's start.
    for date in [datetime.date(1, 1, 1), datetime.date(1, 12, 31), datetime.date(4, 2, 29), datetime.date(100, 2, 28),
                 datetime.date(400, 2, 29), datetime.date(1600, 2, 29), datetime.date(1700, 3, 1),
                 datetime.date(1800, 2, 28), datetime.date(1903, 12, 31), datetime.date(1904, 1, 1),
                 datetime.date(1904, 2, 29), datetime.date(2000, 2, 29), datetime.date(2100, 3, 1),
                 datetime.date(9999, 12, 31)]:
        lines.append(row(date, 0, False))
    # The last instants of a day: shown in that day whatever the rounding.
    for date in [datetime.date(1899, 12, 31), datetime.date(1900, 2, 28), datetime.date(2024, 6, 30), datetime.date(9999, 12, 31)]:
        for ms in [86399400, 86399500, 86399600, 86399999, 500, 499, 1]:
            lines.append(row(date, ms, True))
    # Days and times across the calendar.
    first, last = datetime.date(1, 1, 1).toordinal(), datetime.date(9999, 12, 31).toordinal()
    for _ in range(1500):
        date = datetime.date.fromordinal(rng.randint(first, last))
        ms = rng.choice([0, rng.randrange(MS_PER_DAY), rng.randrange(86400) * 1000])
        lines.append(row(date, ms, ms != 0))
    for _ in range(100):
        lines.append(time_row(rng.randrange(1, MS_PER_DAY)))
    for ms in [1, 499, 500, 43200000, 86399400, 86399600]:
        lines.append(time_row(ms))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dates.tsv")
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
