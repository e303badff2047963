#pragma once
// The rows of a list read a page at a time: a page is read when one of its rows is first wanted,
// and a bounded number of pages is kept, the least recently used dropped first. Every list that
// reads a block at a time holds its rows here (the PAN editor's party list and grid, the older
// deductee editor's list, the salary list), so that each keeps its pages, and says a failed read,
// the same way.
//
// Two roads read a page. A command asks with `at`, which throws the failure (DbError). A paint
// asks with `shown`: it cannot stop for a message, so the failure is said once the event loop runs
// again and not again until a read succeeds (PaintedReads); the row is drawn empty, no other page
// is tried in that paint, and the next paint reads again, so that the rows come back as soon as
// the disk reads.
#include "platform/ReadFailureOnce.h"
#include <QCache>
#include <QList>
#include <algorithm>
#include <functional>

namespace mendora {

template <typename Row> class PagedRows {
public:
    // Reads the rows of one page, in order, at most pageRows() of them (throws DbError).
    using PageReader = std::function<QList<Row>(qint64 page)>;

    PagedRows(int pageRows, int pagesKept, PageReader read, ReadFailureReport report = {})
        : m_pageRows(std::max(1, pageRows)), m_pages(std::max(1, pagesKept)), m_read(std::move(read)), m_reads(std::move(report))
    {}
    PagedRows(const PagedRows&) = delete;
    PagedRows& operator=(const PagedRows&) = delete;

    int pageRows() const { return m_pageRows; }
    // Who says a failure of the paint road (the window that shows the list).
    void reportFailuresTo(ReadFailureReport report) { m_reads.setReport(std::move(report)); }

    // A new list: every page is read again when next wanted, and a failure is said again.
    void restart()
    {
        m_pages.clear();
        m_reads.restart();
    }
    // The rows moved: every page is read again when next wanted.
    void clear() { m_pages.clear(); }
    // The rows of one page changed.
    void drop(qint64 page) { m_pages.remove(page); }
    // A page read otherwise (as a list learnt its length).
    void keep(qint64 page, QList<Row> rows) { m_pages.insert(page, new QList<Row>(std::move(rows))); }

    // The row at `index`, its page read when it is not held (throws DbError); an empty row when
    // the page has none there.
    const Row& at(qint64 index)
    {
        const QList<Row>& rows = page(index / m_pageRows);
        const qint64 k = index % m_pageRows;
        return index >= 0 && k < rows.size() ? rows.at(k) : none();
    }
    // The row as a paint draws it: nullptr when its page cannot be read now.
    const Row* shown(const QObject* context, qint64 index)
    {
        if (const Row* row = held(index))
            return row;
        const Row* row = nullptr;
        m_reads.read(context, [&] { row = &at(index); });
        return row;
    }
    // The row when its page is held, without reading; else nullptr.
    const Row* held(qint64 index) const
    {
        const QList<Row>* rows = index >= 0 ? m_pages.object(index / m_pageRows) : nullptr;
        if (!rows)
            return nullptr;
        const qint64 k = index % m_pageRows;
        return k < rows->size() ? &rows->at(k) : &none();
    }
    // Each row held, with its index (the pages in no order), read nothing.
    template <typename F> void forEachHeld(F f) const
    {
        for (const qint64 number : m_pages.keys()) {
            const QList<Row>* rows = m_pages.object(number);
            for (qsizetype k = 0; rows && k < rows->size(); ++k)
                f(number * m_pageRows + k, rows->at(k));
        }
    }
    // Another read a paint makes for the list (its next page, when it learns its length as it is
    // scrolled), under the same rule: false when it failed or was not tried.
    bool readShown(const QObject* context, const std::function<void()>& read) { return m_reads.read(context, read); }
    // A read of a paint failed and the event loop has not run since.
    bool paused() const { return m_reads.paused(); }

private:
    static const Row& none()
    {
        static const Row empty{};
        return empty;
    }
    const QList<Row>& page(qint64 number)
    {
        if (const QList<Row>* rows = m_pages.object(number))
            return *rows;
        auto* rows = new QList<Row>(m_read(number));
        m_pages.insert(number, rows);
        return *rows;
    }

    int m_pageRows;
    QCache<qint64, QList<Row>> m_pages;
    PageReader m_read;
    PaintedReads m_reads;
};

} // namespace mendora
