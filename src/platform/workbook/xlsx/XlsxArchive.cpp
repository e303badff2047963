#include "platform/workbook/xlsx/XlsxArchive.h"

#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace mendora::xlsx {

namespace {

using Kind = WorkbookError::Kind;

constexpr qint64 kEndRecordBytes = 22;
// The last bytes of the file libzip looks for end records in: an end record and the longest
// comment, and a byte more.
constexpr qint64 kTailBytes = 65535 + kEndRecordBytes + 1;
constexpr qint64 kLocalHeaderBytes = 30;
// What the archive library keeps of an entry beside its name: its directory entry and what comes
// with it.
constexpr qint64 kLibraryEntryBytes = 256;

quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint64 U64(const char* p) { return qFromLittleEndian<quint64>(p); }

QByteArray ReadAt(WorkbookFile& f, qint64 at, qint64 bytes) { return f.readAt(at, bytes); }

// The archive library reads the file through it (a source of the library's own), so that its reads
// pass where every read of the workbook does; a failed one fails the library's call.
struct ZipSource {
    WorkbookFile& file;
    zip_error_t error;
};

zip_int64_t ZipSourceCall(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<ZipSource*>(state);
    WorkbookFile& file = source->file;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return file.seek(0) ? 0 : (zip_error_set(&source->error, ZIP_ER_SEEK, EIO), -1);
    case ZIP_SOURCE_READ: {
        const qint64 n = file.read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, 1u << 30)));
        if (n < 0)
            zip_error_set(&source->error, ZIP_ER_READ, EIO);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(file.size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t at = zip_source_seek_compute_offset(zip_uint64_t(file.pos()), zip_uint64_t(file.size()), data,
                                                              length, &source->error);
        if (at < 0)
            return -1;
        return file.seek(at) ? 0 : (zip_error_set(&source->error, ZIP_ER_SEEK, EINVAL), -1);
    }
    case ZIP_SOURCE_TELL:
        return file.pos();
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The archive of `file` opened by the library, reading through `file`; nullptr with the library's
// error code in `code`.
zip_t* OpenZip(WorkbookFile& file, int flags, int& code)
{
    auto* state = new ZipSource{file, {}};
    zip_error_init(&state->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(ZipSourceCall, state, &error);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
        code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* zip = zip_open_from_source(source, flags, &error);
    if (!zip) {
        zip_source_free(source);
        code = zip_error_code_zip(&error);
    }
    zip_error_fini(&error);
    return zip;
}

// What one end record states: where its central directory is, how large, how many entries; and
// where the directory must end, right before the ZIP64 end record or the end record itself.
struct EndRecord {
    quint64 entries = 0, size = 0, offset = 0;
    qint64 directoryEnd = 0;
};

// The refusal of an archive whose end records are damaged: `detail` in the reader's terms, `place`
// the end record or locator and its field in the user's.
WorkbookError EndDamaged(const QString& detail, const QString& place)
{
    return DamagedAt(Damaged(detail), QStringLiteral("in its end records, ") + place);
}

// The directory the end record at `at` states (its signature checked by the caller): when the
// locator of a ZIP64 end record stands right before it, the directory the ZIP64 record states,
// whatever the end record's own fields hold; else the one its fields state. False, with `error`
// naming the record and its field, where the records cannot be an archive of one file a reader
// would read as the other readers do: a locator that puts its ZIP64 record where there is none, a
// disk field that is not the first disk's, a field of the end record that is not all ones and
// states other than the ZIP64 record does (a reader of the one would not read the entries of the
// other).
bool ReadEnd(WorkbookFile& f, qint64 at, const QByteArray& tail, qint64 tailAt, EndRecord& end, WorkbookError& error)
{
    const char* p = tail.constData() + (at - tailAt);
    end.entries = U16(p + 10);
    end.size = U32(p + 12);
    end.offset = U32(p + 16);
    end.directoryEnd = at;
    const QByteArray locator = at >= 20 ? ReadAt(f, at - 20, 20) : QByteArray();
    const bool zip64 = locator.size() == 20 && locator.startsWith("PK\x06\x07");
    // A workbook is one file: every disk field of an end record names the first disk (the 32-bit
    // record's all ones where a ZIP64 record holds them), and the entries on it are all the entries.
    auto oneDisk = [&](const char* record, quint64 recordAt, quint64 disk, quint64 directoryDisk, quint64 onDisk, quint64 total,
                       quint64 allOnes) {
        const struct {
            quint64 stated;
            const char* what;
        } disks[] = {{disk, "the number of its disk"}, {directoryDisk, "the disk its directory starts on"}};
        QString what;
        for (const auto& d : disks)
            if (what.isEmpty() && d.stated != 0 && d.stated != allOnes)
                what = QStringLiteral("%1 as %2").arg(d.stated).arg(QLatin1String(d.what));
        if (what.isEmpty() && onDisk != total)
            what = QStringLiteral("%1 of its %2 entries on its disk").arg(onDisk).arg(total);
        if (what.isEmpty())
            return true;
        error = EndDamaged(QStringLiteral("the archive's %1 at byte %2 states %3").arg(QLatin1String(record)).arg(recordAt).arg(what),
                           QStringLiteral("where the %1 at byte %2 states %3").arg(QLatin1String(record)).arg(recordAt).arg(what));
        return false;
    };
    if (!oneDisk("end record", quint64(at), U16(p + 4), U16(p + 6), U16(p + 8), U16(p + 10), zip64 ? 0xFFFF : 0))
        return false;
    if (!zip64)
        return true;
    const qint64 locatorAt = at - 20;
    const char* l = locator.constData();
    if (U32(l + 4) != 0 || (U32(l + 16) != 0 && U32(l + 16) != 1)) {
        const bool first = U32(l + 4) != 0;
        const QString what = first ? QStringLiteral("%1 as the disk of its ZIP64 end record").arg(U32(l + 4))
                                   : QStringLiteral("%1 disks").arg(U32(l + 16));
        return error = EndDamaged(QStringLiteral("the locator of the archive's ZIP64 end record, at byte %1, states %2").arg(locatorAt).arg(what),
                                  QStringLiteral("where the locator of its ZIP64 end record, at byte %1, states %2").arg(locatorAt).arg(what)),
               false;
    }
    const quint64 recordAt = U64(l + 8);
    const QByteArray record = recordAt <= quint64(f.size()) ? ReadAt(f, qint64(recordAt), 56) : QByteArray();
    if (record.size() != 56 || !record.startsWith("PK\x06\x06") || recordAt + 56 > quint64(locatorAt)) {
        const QString where = recordAt >= quint64(f.size()) ? QStringLiteral(", past the file's end at byte %1").arg(f.size())
                                                             : QStringLiteral(", where there is none");
        return error = EndDamaged(QStringLiteral("the locator at byte %1 puts the archive's ZIP64 end record at byte %2").arg(locatorAt).arg(recordAt) + where,
                                  QStringLiteral("where the locator of its ZIP64 end record, at byte %1, puts the record at byte %2").arg(locatorAt).arg(recordAt) + where),
               false;
    }
    const char* r = record.constData();
    if (!oneDisk("ZIP64 end record", recordAt, U32(r + 16), U32(r + 20), U64(r + 24), U64(r + 32), 0))
        return false;
    // Each field of the end record beside its ZIP64 value; %1 the ZIP64 record's, %2 the end record's.
    struct Field {
        quint64 stated, allOnes, wide;
        const char* what;
        const char* words;
    };
    const char* count = "the number of its entries: %1 in its ZIP64 end record, %2";
    const char* countWords = "the number of its entries";
    const Field fields[] = {
        {U16(p + 8), 0xFFFF, U64(r + 24), count, countWords},   // on this disk
        {U16(p + 10), 0xFFFF, U64(r + 32), count, countWords},
        {U32(p + 12), 0xFFFFFFFFu, U64(r + 40), "the size of its directory: %1 bytes in its ZIP64 end record, %2", "the size of its directory"},
        {U32(p + 16), 0xFFFFFFFFu, U64(r + 48), "where its directory starts: at byte %1 in its ZIP64 end record, at byte %2",
         "where its directory starts"},
    };
    for (const Field& field : fields) {
        if (field.stated != field.allOnes && field.stated != field.wide)
            return error = EndDamaged(QStringLiteral("the archive's end records disagree on ")
                                          + QString::fromLatin1(field.what).arg(field.wide).arg(field.stated)
                                          + QStringLiteral(" in its end record at byte %1").arg(at),
                                      QStringLiteral("which disagree on ") + QLatin1String(field.words)),
                   false;
    }
    end.entries = U64(r + 32);
    end.size = U64(r + 40);
    end.offset = U64(r + 48);
    end.directoryEnd = qint64(recordAt);
    return true;
}

// The refusal of an archive that holds two entries named `part`.
WorkbookError Duplicate(const QString& part)
{
    return WorkbookError::make(Kind::Damaged, QStringLiteral("two entries of the archive are named %1").arg(part),
                               QStringLiteral("the file holds two parts named %1").arg(part));
}

// An entry as the central directory states it: where its local header is, its packed and unpacked
// sizes, and where its name is in the directory. `stated` holds the fields as written (before their
// ZIP64 values), to be compared with its local header.
struct DirectoryEntry {
    quint64 offset = 0, packed = 0, size = 0;
    qint64 nameAt = 0;
    quint16 nameBytes = 0;
    std::array<char, 18> stated{};   // method, time, checksum and sizes: the entry's bytes 10 to 27
};

// The name of the entry, as the directory holds it; the reader's own words where it cannot be read.
QString EntryName(WorkbookFile& f, const DirectoryEntry& entry)
{
    const QByteArray name = f.readAt(entry.nameAt, entry.nameBytes);
    return name.size() == entry.nameBytes ? QString::fromUtf8(name) : QStringLiteral("an entry at byte %1").arg(entry.offset);
}

// The refusal of an entry's damage: `what` is wrong with it, the entry named.
WorkbookError EntryDamaged(WorkbookFile& f, const DirectoryEntry& entry, const QString& what)
{
    const QString part = EntryName(f, entry);
    return InPart(Damaged(what.arg(part)), part);
}

// The entries of the central directory an end record names, in the order of their bytes in the
// file; false when the directory cannot be read (no end record of the file's then).
bool ReadDirectory(WorkbookFile& f, const EndRecord& end, std::vector<DirectoryEntry>& entries)
{
    if (end.offset > quint64(f.size()) || end.size > quint64(f.size()) - end.offset || !f.seek(qint64(end.offset)))
        return false;
    entries.reserve(size_t(std::min<quint64>(end.entries, quint64(limits::kEntries))));
    for (quint64 k = 0; k < end.entries; ++k) {
        const QByteArray head = f.readAt(f.pos(), 46);
        if (head.size() != 46 || !head.startsWith("PK\x01\x02"))
            return false;
        const char* h = head.constData();
        DirectoryEntry entry;
        entry.packed = U32(h + 20);
        entry.size = U32(h + 24);
        entry.offset = U32(h + 42);
        entry.nameBytes = U16(h + 28);
        entry.nameAt = f.pos();
        std::memcpy(entry.stated.data(), h + 10, entry.stated.size());
        const qint64 extraBytes = U16(h + 30), commentBytes = U16(h + 32);
        if (f.skip(entry.nameBytes) != entry.nameBytes)
            return false;
        const QByteArray extra = f.readAt(f.pos(), extraBytes);
        if (extra.size() != extraBytes || f.skip(commentBytes) != commentBytes)
            return false;
        // The ZIP64 field holds, in this order, the fields stated as all ones.
        for (qsizetype e = 0; e + 4 <= extra.size();) {
            const quint16 id = U16(extra.constData() + e), length = U16(extra.constData() + e + 2);
            if (id == 0x0001) {
                qsizetype at = e + 4;
                const qsizetype stop = std::min<qsizetype>(extra.size(), at + length);
                auto take = [&](quint64& field) {
                    if (field == 0xFFFFFFFFu && at + 8 <= stop) {
                        field = U64(extra.constData() + at);
                        at += 8;
                    }
                };
                take(entry.size);
                take(entry.packed);
                take(entry.offset);
                break;
            }
            e += 4 + length;
        }
        entries.push_back(std::move(entry));
    }
    // Entries of one offset in the directory's order, so that a refusal names the same two each time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.offset < b.offset; });
    return true;
}

// What the entries of the central directory an end record names must hold to be read by that
// directory alone, as the spreadsheet programs read them: each entry has its local header, of its
// own name, with its packed bytes before the directory, and no two entries share a byte, from the
// local header to the last packed byte (which would let a small file name gigabytes of parts, and
// make reading the same bytes over cost more than the file holds). The local header's sizes and
// checksum need not agree with the directory's: the directory's rule, and the part's bytes are
// checked against them as they are unpacked. False with `error` set, naming the entry; the first
// entry whose local header states other sizes, checksum or packing than the directory into
// `disagreeing`.
bool CheckEntries(WorkbookFile& f, const EndRecord& end, const std::vector<DirectoryEntry>& entries, WorkbookError& error,
                  QString& disagreeing)
{
    const DirectoryEntry* before = nullptr;
    quint64 free = 0;   // the first byte after the entry before
    for (const DirectoryEntry& entry : entries) {
        if (before && entry.offset < free) {
            const QString first = EntryName(f, *before), second = EntryName(f, entry);
            error = first == second ? Duplicate(first)
                                    : InPart(Damaged(QStringLiteral("the entries %1 and %2 of the archive share their packed bytes")
                                                         .arg(first, second)),
                                             first);
            return false;
        }
        const QByteArray local = entry.offset < quint64(f.size())
                                     ? f.readAt(qint64(entry.offset), kLocalHeaderBytes + entry.nameBytes) : QByteArray();
        if (local.size() < kLocalHeaderBytes || !local.startsWith("PK\x03\x04")) {
            error = EntryDamaged(f, entry, QStringLiteral("%1 has no local header at byte ") + QString::number(entry.offset)
                                               + QStringLiteral(", where the archive's directory puts it"));
            return false;
        }
        const char* l = local.constData();
        const quint16 localNameBytes = U16(l + 26);
        if (localNameBytes != entry.nameBytes || local.size() != kLocalHeaderBytes + entry.nameBytes
            || local.mid(kLocalHeaderBytes) != f.readAt(entry.nameAt, entry.nameBytes)) {
            error = EntryDamaged(f, entry, QStringLiteral("the local header of %1 names another part"));
            return false;
        }
        // Where libzip starts to unpack: past the local header's own name and extra field.
        const quint64 dataAt = entry.offset + kLocalHeaderBytes + localNameBytes + U16(l + 28);
        if (dataAt + entry.packed > end.offset || dataAt + entry.packed < dataAt) {
            error = EntryDamaged(f, entry, QStringLiteral("the packed bytes of %1 run into the archive's directory"));
            return false;
        }
        before = &entry;
        free = dataAt + entry.packed;
        // Method, time, checksum and sizes: a header written before a data descriptor (flag bit 3)
        // may leave its checksum and sizes 0.
        const bool described = (U16(l + 6) & 0x8) && U32(l + 14) == 0 && U32(l + 18) == 0 && U32(l + 22) == 0;
        if (disagreeing.isNull() && std::memcmp(l + 8, entry.stated.data(), described ? 6 : entry.stated.size()) != 0)
            disagreeing = EntryName(f, entry);
    }
    return true;
}

// What is wrong with the part `name`, in plain words, when libzip refuses to unpack it with `error`.
QString PartFault(const QString& name, zip_error_t* error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_CRC:
        return QStringLiteral("%1 does not match its checksum: its bytes are damaged").arg(name);
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("the packed bytes of %1 cannot be unpacked").arg(name);
    case ZIP_ER_EOF:
        return QStringLiteral("the packed bytes of %1 end before the size the archive states").arg(name);
    case ZIP_ER_INCONS:
        return QStringLiteral("%1 unpacks to another size than the archive states").arg(name);
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("%1 is packed by a method the reader does not know").arg(name);
    default:
        return QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_error_strerror(error)));
    }
}

} // namespace

bool Archive::checkEnd(WorkbookError& error)
{
    WorkbookFile& f = *m_file;
    const qint64 tailAt = std::max<qint64>(0, f.size() - kTailBytes);
    const QByteArray tail = ReadAt(f, tailAt, f.size() - tailAt);
    if (f.failed())
        return true;   // the failed read is the refusal (TakeReadFailure)
    // The end records, from the file's first on, each of which libzip reads: a signature inside
    // the comment of an end record before it is the comment's bytes, and so is one whose comment
    // would run past the file's end; the others are the file's end records.
    std::vector<qint64> ends;
    int signatures = 0;
    qint64 commentEnd = -1;
    for (qsizetype at = 0; at + kEndRecordBytes <= tail.size(); ++at) {
        at = tail.indexOf(QByteArrayView("PK\x05\x06", 4), at);
        if (at < 0 || at + kEndRecordBytes > tail.size())
            break;
        if (++signatures > limits::kEndRecords) {
            error = Damaged(QStringLiteral("the end of the archive holds more than %1 end records").arg(limits::kEndRecords));
            return false;
        }
        const qint64 record = tailAt + at;
        const qint64 end = record + kEndRecordBytes + U16(tail.constData() + at + 20);
        if (record < commentEnd || end > f.size())
            continue;
        ends.push_back(record);
        commentEnd = end;
    }
    if (ends.empty()) {
        error = DamagedAt(Damaged(QStringLiteral("no end record of a zip archive: the file ends at byte %1, before its directory").arg(f.size())),
                          QStringLiteral("where it ends, at byte %1, before its directory").arg(f.size()));
        return false;
    }
    // The end records whose directories are there, ending where the record after them starts: an
    // archive has one, the last; two are two archives in one file, which readers would take one or
    // the other of. The last is the one readers read: its directory must be there. An earlier one
    // whose directory is not is bytes of a part.
    qint64 read = -1;
    for (qint64 at : ends) {
        const bool last = at == ends.back();
        EndRecord end;
        if (!ReadEnd(f, at, tail, tailAt, end, error))
            return false;
        if (end.entries > quint64(limits::kEntries)) {
            error = Damaged(QStringLiteral("the archive states %1 entries, more than a workbook has").arg(end.entries));
            return false;
        }
        // A directory that ends elsewhere is read by offsets that are not this file's.
        if (end.offset + end.size != quint64(end.directoryEnd)) {
            if (!last)
                continue;
            error = EndDamaged(QStringLiteral("the archive's directory, from byte %1 for %2 bytes, does not end where the record after it starts, at byte %3")
                                   .arg(end.offset).arg(end.size).arg(end.directoryEnd),
                               QStringLiteral("where its directory ends at byte %1, not at byte %2, where the record after it starts")
                                   .arg(end.offset + end.size).arg(end.directoryEnd));
            return false;
        }
        std::vector<DirectoryEntry> entries;
        if (!ReadDirectory(f, end, entries)) {
            if (!last)
                continue;
            error = EndDamaged(QStringLiteral("the directory the end record at byte %1 states cannot be read").arg(at),
                               QStringLiteral("where the directory the end record at byte %1 states is not there").arg(at));
            return false;
        }
        if (read >= 0) {
            error = DamagedAt(Damaged(QStringLiteral("two zip archives in one file, their end records at bytes %1 and %2").arg(read).arg(at)),
                              QStringLiteral("where it holds two archives, ending at bytes %1 and %2").arg(read).arg(at));
            return false;
        }
        read = at;
        // The entries libzip would read, so that damage to them is named by its parts.
        if (!CheckEntries(f, end, entries, error, m_disagreeing))
            return false;
    }
    return true;
}

bool Archive::open(const QString& path, WorkbookError& error)
{
    m_file = std::make_unique<WorkbookFile>(m_meter);
    if (!m_file->open(path, error) || !checkEnd(error))
        return false;
    int code = 0;
    // Read by its central directory, as the spreadsheet programs read it: what libzip's consistency
    // check would compare besides, each entry's local header against the directory, checkEnd has
    // checked where it matters.
    m_zip.reset(OpenZip(*m_file, ZIP_RDONLY, code));
    if (!m_zip) {
        if (code == ZIP_ER_INCONS && !m_disagreeing.isNull()) {
            // With more than one end record libzip compares the headers anyway, to choose.
            error = InPart(Damaged(QStringLiteral("the local header of %1 states other sizes or another checksum than the"
                                                  " archive's directory, and the archive ends in more than one end record")
                                       .arg(m_disagreeing)),
                           m_disagreeing);
            return false;
        }
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        error = code == ZIP_ER_OPEN || code == ZIP_ER_READ ? WorkbookError::make(Kind::NotFound, why)
                                                           : DamagedAt(Damaged(why), QStringLiteral("in its directory"));
        return false;
    }
    // One index for every lookup: libzip's lookup without case walks every entry each time.
    const zip_int64_t entries = zip_get_num_entries(m_zip.get(), 0);
    if (entries > limits::kEntries) {
        error = Damaged(QStringLiteral("the archive holds %1 entries, more than a workbook has").arg(entries));
        return false;
    }
    m_index.reserve(qsizetype(std::max<zip_int64_t>(0, entries)));
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(m_zip.get(), zip_uint64_t(i), 0);
        if (!name)
            continue;
        const QByteArray key = QByteArray(name).toLower();
        // The library keeps the entry and its name (as the file has it); the index a copy of the name.
        const qint64 held = kLibraryEntryBytes + AllocatedBytes(qint64(key.size()) + 1) + HeldBytes(key)
                            + HashEntryBytes<QByteArray, zip_uint64_t>();
        if (!m_held.add(held)) {
            error = OverBudget();
            return false;
        }
        // Of names that differ in case only, the first stays; one name twice is refused.
        const auto found = m_index.constFind(key);
        if (found == m_index.cend()) {
            m_index.insert(key, zip_uint64_t(i));
        } else if (const char* first = zip_get_name(m_zip.get(), found.value(), 0); first && std::strcmp(first, name) == 0) {
            error = Duplicate(QString::fromUtf8(name));
            return false;
        }
    }
    return true;
}

qint64 Archive::locate(const QString& name) const
{
    auto it = m_index.constFind(name.toUtf8().toLower());
    return it == m_index.cend() ? -1 : qint64(it.value());
}

void Archive::unpacked(qint64 index, qint64 bytes) const
{
    if (!m_meter)
        return;
    qint64& sized = m_sized[index];
    if (bytes > sized) {
        m_meter->addSize(bytes - sized);
        sized = bytes;
    }
}

bool PartStream::open(const Archive& archive, const QString& name)
{
    m_name = name;
    m_archive = &archive;
    m_file.reset();
    m_error = WorkbookError();
    m_broken = false;
    m_unpacked = 0;
    const qint64 index = archive.locate(name);
    m_index = index;
    if (index < 0)
        return false;
    zip_stat_t st;
    m_statedKnown = zip_stat_index(archive.zip(), zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
    m_stated = m_statedKnown ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(mendora::limits::kPartBytes) + 1)) : 0;
    if (m_stated > mendora::limits::kPartBytes) {
        m_error = Damaged(QStringLiteral("%1 states a size larger than a workbook part can be").arg(name));
        return false;
    }
    if (m_statedKnown && (st.valid & ZIP_STAT_COMP_SIZE) && m_stated > limits::kPackedRatioFrom
        && quint64(m_stated) / limits::kPackedRatio > st.comp_size) {
        m_error = Damaged(QStringLiteral("%1 unpacks to more than %2 times its packed size").arg(name).arg(limits::kPackedRatio));
        return false;
    }
    m_file.reset(zip_fopen_index(archive.zip(), zip_uint64_t(index), 0));
    if (!m_file) {
        zip_error_t* e = zip_get_error(archive.zip());
        if (zip_error_code_zip(e) == ZIP_ER_ENCRNOTSUPP || zip_error_code_zip(e) == ZIP_ER_NOPASSWD)
            m_error = WorkbookError::make(Kind::Password, QStringLiteral("%1 is encrypted").arg(name));
        else
            m_error = Damaged(PartFault(name, e));
        return false;
    }
    return true;
}

qint64 PartStream::read(char* buffer, qint64 size)
{
    const zip_int64_t n = zip_fread(m_file.get(), buffer, zip_uint64_t(size));
    if (n < 0) {
        m_error = Damaged(PartFault(m_name, zip_file_get_error(m_file.get())));
        m_broken = true;
        return -1;
    }
    // libzip compares the bytes with their checksum at the end, but not their count.
    if (n == 0 && size > 0 && m_statedKnown && m_unpacked < m_stated) {
        m_error = Damaged(QStringLiteral("%1 unpacks to %2 bytes, where the archive states %3")
                              .arg(m_name).arg(m_unpacked).arg(m_stated));
        m_broken = true;
        return -1;
    }
    m_unpacked += n;
    m_archive->unpacked(m_index, m_unpacked);
    if (m_statedKnown && m_unpacked > m_stated) {
        m_error = Damaged(QStringLiteral("%1 unpacks larger than the archive states").arg(m_name));
        m_broken = true;
        return -1;
    }
    if (m_unpacked > mendora::limits::kPartBytes) {
        m_error = Damaged(QStringLiteral("%1 unpacks larger than a workbook part can be").arg(m_name));
        m_broken = true;
        return -1;
    }
    return n;
}

bool PartStream::drainFrom(qint64 from)
{
    char buffer[16 << 10];
    constexpr qint64 kStep = qint64(sizeof buffer);
    if (m_broken) {
        if (!open(*m_archive, m_name))
            return false;
        while (m_unpacked < from) {
            const qint64 n = read(buffer, std::min(kStep, from - m_unpacked));
            if (n <= 0) {
                if (!m_error)
                    m_error = Damaged(QStringLiteral("%1 reads shorter than before").arg(m_name));
                return false;
            }
        }
    }
    if (!m_file)
        return !m_error;
    m_error = WorkbookError();   // the meter's refusal, past `from`, is not this reading's
    WorkMeter* meter = m_archive->meter();
    m_draining = std::min(from, m_unpacked);
    const auto done = qScopeGuard([this] { m_draining = -1; });
    for (;;) {
        // A step of bytes read before counts as read now; the rest of the step is read.
        const qint64 again = std::min(kStep, m_unpacked - m_draining);
        qint64 n = again;
        if (again < kStep) {
            const qint64 got = read(buffer, kStep - again);
            if (got < 0)
                return false;
            n += got;
        }
        if (n == 0)
            return true;
        m_draining += n;
        // Unpacked, as any part's bytes are.
        if (meter && !meter->charge(n)) {
            m_error = meter->error();
            return false;
        }
    }
}

} // namespace mendora::xlsx
