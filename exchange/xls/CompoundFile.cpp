/*
 * Builds and reads the compound-file container. The writer sorts the streams, puts small ones in
 * the mini stream and sizes each area. It then sizes the FAT and DIFAT until they stop changing
 * and gives each area a run of sectors in one fixed order. It writes the areas in that same order,
 * so a sector's index equals its position after the header. The reader's constructor checks the
 * header, collects the FAT through the header and the DIFAT chain, and loads the directory, mini
 * FAT and mini stream. Every chain walk checks bounds and repeated sectors, and throws XlsError.
 */
#include "exchange/xls/CompoundFile.h"

#include "exchange/xls/ByteIo.h"
#include "exchange/xls/Workbook.h"

#include <algorithm>
#include <vector>

namespace rpr::xls {

using detail::ByteWriter;
using detail::damaged;
using detail::get16;
using detail::get32;

namespace {

// The values in FAT entries that mark free, end-of-chain, FAT and DIFAT sectors; kNoStream marks a
// missing sibling or child in the directory.
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kMiniSector = 64;
constexpr quint32 kMiniCutoff = 4096;
constexpr int kEntry = 128;
// The eight bytes at the start of every compound file; both writer and reader use them.
const char kSignature[8] = {char(0xD0), char(0xCF), 0x11, char(0xE0), char(0xA1), char(0xB1), 0x1A, char(0xE1)};

// Ceiling division: 1,000 bytes in 512-byte sectors is 2, and 0 bytes is 0.
qsizetype sectorsFor(qsizetype bytes, int sector) { return (bytes + sector - 1) / sector; }

// Directory order: shorter names first, then by the upper-case letters.
bool entryLess(const QString& a, const QString& b) {
    // For example, "Book" (4 letters) sorts before "Workbook" (8 letters).
    if (a.size() != b.size()) return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

void writeEntry(ByteWriter& w, const QString& name, int type, quint32 left, quint32 right, quint32 child,
                quint32 start, quint64 size) {
    const qsizetype at = w.size();
    // Names are cut to 31 UTF-16 units. The length field counts the terminator, so "Workbook"
    // stores (8+1)*2 = 18, and an unused entry with an empty name stores 0.
    const QString n = name.left(31);
    for (QChar ch : n) w.u16(ch.unicode());
    w.zeros(64 - n.size() * 2);
    w.u16(name.isEmpty() ? 0 : unsigned(n.size() + 1) * 2);
    w.u8(type);
    w.u8(1);  // black
    w.u32(left);
    w.u32(right);
    w.u32(child);
    w.zeros(16 + 4 + 16);  // class id, state bits, times
    w.u32(start);
    w.u32(quint32(size));
    w.u32(quint32(size >> 32));
    Q_ASSERT(w.size() - at == kEntry);
    Q_UNUSED(at);
}

}  // namespace

QByteArray writeCompoundFile(const QList<CompoundStream>& input) {
    // The sort works on a copy, and its order becomes the directory order.
    QList<CompoundStream> streams = input;
    std::sort(streams.begin(), streams.end(),
              [](const CompoundStream& a, const CompoundStream& b) { return entryLess(a.name, b.name); });

    // Small streams go to the mini stream, the others to whole sectors.
    QByteArray mini;
    std::vector<quint32> miniFat;
    std::vector<quint32> starts(size_t(streams.size()), kEndOfChain);
    qsizetype dataSectors = 0;
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].data;
        if (data.isEmpty()) continue;
        // For example, a 100-byte stream takes 2 mini sectors: 128 bytes, 28 of them padding, with
        // mini FAT first → first+1 → end. Empty streams take no sectors and keep the start
        // kEndOfChain.
        if (quint32(data.size()) < kMiniCutoff) {
            const quint32 first = quint32(miniFat.size());
            const qsizetype n = sectorsFor(data.size(), kMiniSector);
            for (qsizetype k = 0; k < n; ++k) miniFat.push_back(k + 1 < n ? first + quint32(k) + 1 : kEndOfChain);
            mini.append(data);
            mini.append(QByteArray(n * kMiniSector - data.size(), '\0'));
            starts[size_t(i)] = first;
        } else {
            dataSectors += sectorsFor(data.size(), kSector);
        }
    }
    const qsizetype miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, kSector);
    const qsizetype miniSectors = sectorsFor(mini.size(), kSector);
    // The directory has one entry for the root plus one per stream: 5 streams give 6 × 128 = 768
    // bytes, which is 2 sectors.
    const qsizetype dirSectors = sectorsFor((streams.size() + 1) * kEntry, kSector);
    const qsizetype content = dataSectors + miniFatSectors + miniSectors + dirSectors;

    qsizetype fatCount = 0, difatCount = 0;
    // The FAT must also map the FAT and DIFAT sectors. Each FAT sector maps 128 sectors, and each
    // DIFAT sector lists 127 FAT sectors beyond the header's 109. For example, content 200 gives
    // ceil(200/128) = 2, then ceil(202/128) = 2, which is stable.
    for (;;) {
        const qsizetype needFat = sectorsFor(content + fatCount + difatCount, kSector / 4);
        const qsizetype needDifat = needFat > 109 ? sectorsFor(needFat - 109, kSector / 4 - 1) : 0;
        if (needFat == fatCount && needDifat == difatCount) break;
        fatCount = needFat;
        difatCount = needDifat;
    }

    // The FAT fills whole sectors, and entries past the last used sector stay free.
    std::vector<quint32> fat(size_t(fatCount) * (kSector / 4), kFree);
    quint32 next = 0;
    // Claims `count` sectors in a row from `next`, each linked to the next one and the last marked
    // end-of-chain. A count of 0 claims nothing and returns kEndOfChain.
    auto chain = [&](qsizetype count) -> quint32 {
        if (count == 0) return kEndOfChain;
        const quint32 first = next;
        for (qsizetype k = 0; k < count; ++k, ++next) fat[next] = k + 1 < count ? next + 1 : kEndOfChain;
        return first;
    };
    // The claim order is FAT, DIFAT, directory, mini FAT, mini stream, then large streams. It must
    // match the write order below.
    for (qsizetype k = 0; k < fatCount; ++k) fat[next++] = kFatSector;
    const quint32 firstDifat = difatCount ? next : kEndOfChain;
    for (qsizetype k = 0; k < difatCount; ++k) fat[next++] = kDifatSector;
    const quint32 firstDir = chain(dirSectors);
    const quint32 firstMiniFat = chain(miniFatSectors);
    const quint32 miniStart = chain(miniSectors);
    // Large streams are chained in directory order, the same order the loop at the end writes
    // them.
    for (int i = 0; i < streams.size(); ++i)
        if (quint32(streams[i].data.size()) >= kMiniCutoff)
            starts[size_t(i)] = chain(sectorsFor(streams[i].data.size(), kSector));

    ByteWriter w;
    w.bytes.reserve((1 + fatCount + difatCount + content) * kSector);
    w.raw(QByteArray(kSignature, 8));
    w.zeros(16);
    w.u16(0x003E);
    w.u16(0x0003);
    w.u16(0xFFFE);
    // A shift of 9 means 512-byte sectors and 6 means 64-byte mini sectors; the reader checks both
    // values at offsets 30 and 32.
    w.u16(9);
    w.u16(6);
    w.zeros(6);
    w.u32(0);
    // These fields land at offsets 44 (FAT count), 48, 56, 60, 64, 68 and 72, and the 109 header
    // DIFAT slots fill 76 to 512. The reader reads them at those offsets.
    w.u32(quint32(fatCount));
    w.u32(firstDir);
    w.u32(0);
    w.u32(kMiniCutoff);
    w.u32(firstMiniFat);
    w.u32(quint32(miniFatSectors));
    w.u32(firstDifat);
    w.u32(quint32(difatCount));
    // FAT sectors were claimed first, so the header lists indices 0 to min(fatCount, 109) − 1.
    for (int k = 0; k < 109; ++k) w.u32(k < fatCount ? quint32(k) : kFree);

    for (quint32 v : fat) w.u32(v);
    // Each DIFAT sector lists the next 127 FAT indices from 109 on, then the index of the next
    // DIFAT sector. They are consecutive because they were claimed in a row; the last one holds
    // end-of-chain.
    for (qsizetype d = 0; d < difatCount; ++d) {
        for (int k = 0; k < kSector / 4 - 1; ++k) {
            const qsizetype index = 109 + d * (kSector / 4 - 1) + k;
            w.u32(index < fatCount ? quint32(index) : kFree);
        }
        w.u32(d + 1 < difatCount ? firstDifat + quint32(d) + 1 : kEndOfChain);
    }

    // Directory: the root, then the streams as a chain of right siblings in directory order.
    writeEntry(w, QStringLiteral("Root Entry"), 5, kNoStream, kNoStream, streams.isEmpty() ? kNoStream : 1,
               mini.isEmpty() ? kEndOfChain : miniStart, quint64(mini.size()));
    // Stream i is directory entry i+1, with entry i+2 as its right sibling. The tree is a chain of
    // right siblings, which rootStreams follows.
    for (int i = 0; i < streams.size(); ++i)
        writeEntry(w, streams[i].name, 2, kNoStream, i + 1 < streams.size() ? quint32(i) + 2 : kNoStream,
                   kNoStream, starts[size_t(i)], quint64(streams[i].data.size()));
    // Empty entries (type 0) fill the directory out to whole sectors.
    for (qsizetype k = streams.size() + 1; k < dirSectors * (kSector / kEntry); ++k)
        writeEntry(w, QString(), 0, kNoStream, kNoStream, kNoStream, 0, 0);

    auto padSector = [&w] {
        // Pads to the next multiple of 512; nothing is added when the size is already aligned.
        const qsizetype rest = (w.size() % kSector) ? kSector - w.size() % kSector : 0;
        w.zeros(int(rest));
    };
    for (quint32 v : miniFat) w.u32(v);
    // The mini FAT is padded with kFree to whole sectors, so each area starts on the sector that
    // chain() gave it.
    for (qsizetype k = qsizetype(miniFat.size()); k < miniFatSectors * (kSector / 4); ++k) w.u32(kFree);
    w.raw(mini);
    padSector();
    for (const CompoundStream& s : streams) {
        if (quint32(s.data.size()) < kMiniCutoff) continue;
        w.raw(s.data);
        padSector();
    }
    return w.bytes;
}

// Checks only the signature; the constructor does the remaining checks.
bool CompoundFileReader::looksLikeCompoundFile(const QByteArray& file) {
    return file.size() >= 8 && std::memcmp(file.constData(), kSignature, 8) == 0;
}

CompoundFileReader::CompoundFileReader(const QByteArray& file) : file_(file) {
    if (!looksLikeCompoundFile(file_))
        throw XlsError(QStringLiteral("Plik nie jest skoroszytem programu Excel 97–2003 (.xls)."));
    if (file_.size() < kSector) throw XlsError(damaged(QStringLiteral("nagłówek pliku jest niepełny")));
    const char* h = file_.constData();
    // A shift of 12 gives 4,096-byte sectors. The mini shift must be 6, because readMiniChain
    // always uses 64-byte mini sectors.
    const int shift = get16(h + 30);
    if (shift != 9 && shift != 12) throw XlsError(damaged(QStringLiteral("nieznany rozmiar sektora")));
    if (get16(h + 32) != 6) throw XlsError(damaged(QStringLiteral("nieznany rozmiar minisektora")));
    sectorSize_ = 1 << shift;
    // Counts the sectors after the header, with a cut-short last sector included: 1,700 bytes with
    // 512-byte sectors gives a body of 1,188 bytes, which is 3 sectors.
    const qint64 body = std::max<qint64>(0, file_.size() - sectorSize_);
    sectorCount_ = quint32((body + sectorSize_ - 1) / sectorSize_);
    miniCutoff_ = get32(h + 56);

    // The FAT sectors: 109 in the header, the rest in the DIFAT chain.
    const quint32 fatCount = get32(h + 44);
    // The FAT count is bounded by the file's sector count before anything is reserved or read for
    // it.
    if (fatCount > sectorCount_) throw XlsError(damaged(QStringLiteral("liczba sektorów FAT przekracza rozmiar pliku")));
    QList<quint32> fatSectors;
    for (int k = 0; k < 109 && quint32(fatSectors.size()) < fatCount; ++k) fatSectors.append(get32(h + 76 + 4 * k));
    quint32 difat = get32(h + 68);
    // Each DIFAT sector may be visited once; a repeat throws instead of looping forever.
    std::vector<bool> seen(sectorCount_, false);
    const int perDifat = sectorSize_ / 4 - 1;
    while (quint32(fatSectors.size()) < fatCount) {
        if (difat >= sectorCount_) throw XlsError(damaged(QStringLiteral("łańcuch sektorów DIFAT wychodzi poza plik")));
        if (seen[difat]) throw XlsError(damaged(QStringLiteral("łańcuch sektorów DIFAT zapętla się")));
        seen[difat] = true;
        // Sector s lies at (s+1) × sectorSize. A piece past the file's end comes back short and is
        // padded with zeros.
        const QByteArray sector = file_.mid((qint64(difat) + 1) * sectorSize_, sectorSize_).leftJustified(sectorSize_, '\0');
        for (int k = 0; k < perDifat && quint32(fatSectors.size()) < fatCount; ++k)
            fatSectors.append(get32(sector.constData() + 4 * k));
        // The last slot of a DIFAT sector holds the index of the next DIFAT sector.
        difat = get32(sector.constData() + 4 * perDifat);
    }
    fat_.reserve(qsizetype(fatCount) * (sectorSize_ / 4));
    for (quint32 s : fatSectors) {
        if (s >= sectorCount_) throw XlsError(damaged(QStringLiteral("sektor FAT leży poza plikiem")));
        const QByteArray sector = file_.mid((qint64(s) + 1) * sectorSize_, sectorSize_).leftJustified(sectorSize_, '\0');
        // fat_ is indexed by sector number, FAT sector by FAT sector.
        for (int k = 0; k < sectorSize_ / 4; ++k) fat_.append(get32(sector.constData() + 4 * k));
    }

    // A size of −1 reads the directory chain up to its end-of-chain mark.
    const QByteArray dir = readChain(get32(h + 48), -1);
    for (qsizetype at = 0; at + kEntry <= dir.size(); at += kEntry) {
        const char* e = dir.constData() + at;
        Entry entry;
        // The name length is capped at 64 bytes, and the name stops at the first zero character.
        const int nameBytes = std::min<int>(get16(e + 64), 64);
        for (int k = 0; k + 1 < nameBytes; k += 2) {
            const quint16 ch = get16(e + k);
            if (ch == 0) break;
            entry.name.append(QChar(ch));
        }
        entry.type = quint8(e[66]);
        entry.left = get32(e + 68);
        entry.right = get32(e + 72);
        entry.child = get32(e + 76);
        entry.start = get32(e + 116);
        entry.size = get32(e + 120);
        // Only files with 4,096-byte sectors use the high 32 bits of the size.
        if (shift == 12) entry.size |= quint64(get32(e + 124)) << 32;
        entries_.append(entry);
    }
    if (entries_.isEmpty() || entries_[0].type != 5)
        throw XlsError(damaged(QStringLiteral("brak katalogu głównego")));

    const quint32 miniFatCount = get32(h + 64);
    if (miniFatCount > sectorCount_) throw XlsError(damaged(QStringLiteral("liczba sektorów miniFAT przekracza rozmiar pliku")));
    // Without a mini FAT, miniStream_ stays empty, and reading any non-empty small stream throws
    // in readMiniChain.
    if (miniFatCount > 0) {
        const QByteArray mf = readChain(get32(h + 60), qint64(miniFatCount) * sectorSize_);
        for (qsizetype at = 0; at + 4 <= mf.size(); at += 4) miniFat_.append(get32(mf.constData() + at));
        const Entry& root = entries_[0];
        if (root.size > 0) miniStream_ = readChain(root.start, qint64(root.size));
    }
}

QByteArray CompoundFileReader::readChain(quint32 start, qint64 size) const {
    QByteArray out;
    // A size of 0 returns at once without looking at `start`.
    if (size == 0) return out;
    if (size > qint64(sectorCount_) * sectorSize_)
        throw XlsError(damaged(QStringLiteral("strumień jest większy niż plik")));
    // With 512-byte sectors, size 1,000 needs 2 sectors: 1,024 bytes are read, then cut to 1,000.
    // If the chain ends after one sector, 512 < 1,000 and it throws.
    const qint64 needed = size < 0 ? -1 : (size + sectorSize_ - 1) / sectorSize_;
    if (needed > 0) out.reserve(needed * sectorSize_);
    std::vector<bool> seen(sectorCount_, false);
    qint64 count = 0;
    for (quint32 s = start; s != kEndOfChain && count != needed; s = fat_[s], ++count) {
        // `s` is checked against fat_ here, before the loop reads fat_[s] to step to the next
        // sector.
        if (s >= sectorCount_ || s >= quint32(fat_.size()))
            throw XlsError(damaged(QStringLiteral("łańcuch sektorów wychodzi poza plik")));
        if (seen[s]) throw XlsError(damaged(QStringLiteral("łańcuch sektorów zapętla się")));
        seen[s] = true;
        // The last sector of a file may be cut short.
        const qint64 from = (qint64(s) + 1) * sectorSize_;
        const qint64 have = std::min<qint64>(sectorSize_, file_.size() - from);
        out.append(file_.constData() + from, have);
        if (have < sectorSize_) out.append(sectorSize_ - have, '\0');
    }
    if (size >= 0) {
        if (out.size() < size) throw XlsError(damaged(QStringLiteral("strumień jest krótszy niż jego zapisany rozmiar")));
        out.truncate(size);
    }
    return out;
}

QByteArray CompoundFileReader::readMiniChain(quint32 start, qint64 size) const {
    QByteArray out;
    // Partial trailing bytes of the mini stream do not count as a mini sector.
    const quint32 miniCount = quint32(miniStream_.size() / kMiniSector);
    if (size > qint64(miniCount) * kMiniSector)
        throw XlsError(damaged(QStringLiteral("strumień jest większy niż ministrumień")));
    const qint64 needed = (size + kMiniSector - 1) / kMiniSector;
    std::vector<bool> seen(miniCount, false);
    qint64 count = 0;
    // There is no end-of-chain test: the loop follows exactly `needed` links. A chain that ends
    // early yields kEndOfChain, which fails the bounds check. For example, 100 bytes takes 2 mini
    // sectors, 128 bytes, cut to 100.
    for (quint32 s = start; count != needed; s = miniFat_[s], ++count) {
        if (s >= miniCount || s >= quint32(miniFat_.size()))
            throw XlsError(damaged(QStringLiteral("łańcuch minisektorów wychodzi poza ministrumień")));
        if (seen[s]) throw XlsError(damaged(QStringLiteral("łańcuch minisektorów zapętla się")));
        seen[s] = true;
        out.append(miniStream_.constData() + qint64(s) * kMiniSector, kMiniSector);
    }
    out.truncate(size);
    return out;
}

QList<int> CompoundFileReader::rootStreams() const {
    QList<int> found;
    std::vector<bool> seen(size_t(entries_.size()), false);
    // Depth-first walk from the root's child over left and right siblings only. Entries of other
    // types are passed through but their children are never entered, so only streams of the root
    // storage are found.
    QList<quint32> stack{entries_[0].child};
    while (!stack.isEmpty()) {
        const quint32 i = stack.takeLast();
        if (i == kNoStream) continue;
        if (i >= quint32(entries_.size())) throw XlsError(damaged(QStringLiteral("wpis katalogu leży poza katalogiem")));
        if (seen[i]) throw XlsError(damaged(QStringLiteral("katalog zapętla się")));
        seen[i] = true;
        if (entries_[int(i)].type == 2) found.append(int(i));
        stack.append(entries_[int(i)].left);
        stack.append(entries_[int(i)].right);
    }
    return found;
}

QStringList CompoundFileReader::streamNames() const {
    QStringList names;
    for (int i : rootStreams()) names.append(entries_[i].name);
    return names;
}

std::optional<QByteArray> CompoundFileReader::stream(const QString& name) const {
    for (int i : rootStreams()) {
        const Entry& e = entries_[i];
        if (e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        // Sizes below the header's cutoff come from the mini stream. Larger sizes are checked in
        // unsigned 64-bit arithmetic before being cast to qint64.
        if (e.size < miniCutoff_) return readMiniChain(e.start, qint64(e.size));
        if (e.size > quint64(sectorCount_) * quint64(sectorSize_))
            throw XlsError(damaged(QStringLiteral("strumień jest większy niż plik")));
        return readChain(e.start, qint64(e.size));
    }
    return std::nullopt;
}

}  // namespace rpr::xls
