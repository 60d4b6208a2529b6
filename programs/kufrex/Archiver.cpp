#include "programs/kufrex/Archiver.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <quazip/quacrc32.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace rpr::kufrex {

namespace {

const QString WorkPrefix = QStringLiteral("~Kufrex-");
const QString LockSuffix = QStringLiteral(".lock");
constexpr qint64 Chunk = 1 << 20;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A file to archive and its name in the archive.
struct Entry {
    QString path;
    QString name;
};

// What went into the archive under one name.
struct Written {
    QString name;
    quint32 crc = 0;
    qint64 size = 0;
};

// Journals, lock files and work files of the programs: never part of an archive.
bool transient(const QString& fileName) {
    if (fileName.startsWith(QLatin1Char('~'))) return true;
    for (const char* end : {"-journal", "-wal", "-shm", ".ldb"})
        if (fileName.endsWith(QLatin1String(end), Qt::CaseInsensitive)) return true;
    return false;
}

QList<Entry> entriesOf(const Request& r) {
    QList<Entry> entries;
    QSet<QString> paths;
    QSet<QString> names;
    const auto add = [&](const QFileInfo& file) {
        const QString path = file.canonicalFilePath();
        if (paths.contains(path)) return;
        paths.insert(path);
        QString name = file.fileName();
        for (int n = 2; names.contains(name.toLower()); ++n) {
            name = file.completeBaseName() + QStringLiteral(" (%1)").arg(n);
            if (!file.suffix().isEmpty()) name += QLatin1Char('.') + file.suffix();
        }
        names.insert(name.toLower());
        entries.append({file.absoluteFilePath(), name});
    };
    if (!r.sourceFolder.isEmpty()) {
        if (!QFileInfo(r.sourceFolder).isDir())
            throw Failure(QStringLiteral("Brak folderu baz danych: %1").arg(native(r.sourceFolder)));
        const QFileInfoList files =
            QDir(r.sourceFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& file : files)
            if (!transient(file.fileName())) add(file);
        if (entries.isEmpty())
            throw Failure(QStringLiteral("W folderze %1 nie ma plików do archiwizacji.")
                              .arg(native(r.sourceFolder)));
    }
    for (const QString& path : r.files) {
        const QFileInfo file(path);
        if (!file.isFile())
            throw Failure(QStringLiteral("Brak pliku bazy danych: %1").arg(native(path)));
        add(file);
    }
    return entries;
}

bool isDatabase(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close(db); }
};

// Copies a database as its last committed state: the whole copy is made inside one read
// transaction, which no other workstation's write can enter.
void copyDatabase(const QString& source, const QString& copy) {
    Handle in;
    Handle out;
    const auto failure = [&](sqlite3* db) {
        const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return Failure(QStringLiteral("Baza %1 jest zajęta przez inne stanowisko. "
                                          "Archiwizację trzeba powtórzyć później.")
                               .arg(native(source)));
        return Failure(QStringLiteral("Nie mogę skopiować bazy %1: %2")
                           .arg(native(source), db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                   : QStringLiteral("brak pamięci")));
    };
    // Read-write, so that the journal of a workstation that broke off is rolled back first.
    if (sqlite3_open_v2(source.toUtf8().constData(), &in.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        throw failure(in.db);
    sqlite3_busy_timeout(in.db, BusyTimeoutMs);
    if (sqlite3_exec(in.db, "BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        throw failure(in.db);
    if (sqlite3_open_v2(copy.toUtf8().constData(), &out.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw failure(out.db);
    sqlite3_backup* backup = sqlite3_backup_init(out.db, "main", in.db, "main");
    if (!backup) throw failure(out.db);
    const int step = sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK || step != SQLITE_DONE) throw failure(out.db);
    sqlite3_exec(in.db, "COMMIT", nullptr, nullptr, nullptr);
}

Failure writeFailure(const QString& folder) {
    return Failure(QStringLiteral("Błąd zapisu archiwum w folderze %1.").arg(native(folder)));
}

// Adds `data` to the archive under the entry's name, with the date and permissions of the
// entry's own file.
Written addEntry(QuaZip& zip, const QString& data, const Entry& e, const QString& folder) {
    QFile in(data);
    if (!in.open(QIODevice::ReadOnly))
        throw Failure(
            QStringLiteral("Nie mogę odczytać pliku %1: %2").arg(native(e.path), in.errorString()));
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name, e.path))) throw writeFailure(folder);
    Written w{e.name};
    QuaCrc32 crc;
    for (;;) {
        const QByteArray chunk = in.read(Chunk);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                throw Failure(QStringLiteral("Nie mogę odczytać pliku %1: %2")
                                  .arg(native(e.path), in.errorString()));
            break;
        }
        crc.update(chunk);
        w.size += chunk.size();
        if (out.write(chunk) != chunk.size()) throw writeFailure(folder);
    }
    out.close();
    if (out.getZipError() != ZIP_OK) throw writeFailure(folder);
    w.crc = crc.value();
    return w;
}

// Reads the archive back: the same entries in the same order, each unpacking to the size and
// checksum of what was written.
void verify(const QString& path, const QList<Written>& written) {
    const auto broken = [](const QString& why) {
        return Failure(QStringLiteral("Sprawdzenie zapisanego archiwum nie powiodło się (%1).")
                           .arg(why));
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) throw broken(QStringLiteral("nie daje się otworzyć"));
    qsizetype i = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++i) {
        QuaZipFileInfo64 info;
        if (i >= written.size() || !zip.getCurrentFileInfo(&info))
            throw broken(QStringLiteral("nadmiarowy plik"));
        const Written& w = written[i];
        if (info.name != w.name || info.crc != w.crc || qint64(info.uncompressedSize) != w.size)
            throw broken(w.name);
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly)) throw broken(w.name);
        qint64 size = 0;
        for (QByteArray chunk = f.read(Chunk); !chunk.isEmpty(); chunk = f.read(Chunk))
            size += chunk.size();
        f.close();
        if (f.getZipError() != UNZ_OK || size != w.size) throw broken(w.name);
    }
    if (zip.getZipError() != UNZ_OK || i != written.size())
        throw broken(QStringLiteral("brak plików"));
}

void flushToDisk(const QString& path, const QString& folder) {
    QFile f(path);
    bool ok = f.open(QIODevice::ReadWrite);
#ifdef Q_OS_WIN
    ok = ok && _commit(f.handle()) == 0;
#else
    ok = ok && ::fsync(f.handle()) == 0;
#endif
    if (!ok) throw writeFailure(folder);
}

// Gives the finished archive its name in the folder, never over an existing file.
QString placeArchive(const QString& temporary, const QString& folder, const QString& name) {
    const QFileInfo base(name);
    for (int n = 1; n < 1000; ++n) {
        const QString path = QDir(folder).filePath(
            n == 1 ? name
                   : QStringLiteral("%1_%2.%3").arg(base.completeBaseName()).arg(n).arg(base.suffix()));
        if (QFileInfo::exists(path)) continue;
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), ec);
        if (ec)
            throw Failure(QStringLiteral("Nie mogę nadać archiwum nazwy %1: %2")
                              .arg(native(path), QString::fromLocal8Bit(ec.message().c_str())));
        return path;
    }
    throw Failure(QStringLiteral("W folderze %1 jest już za dużo archiwów o nazwie %2.")
                      .arg(native(folder), name));
}

// A run's work folder "~Kufrex-…" in the archive folder. Its lock lies beside it
// ("~Kufrex-….lock"): taken before the folder is made and given up only after the folder is
// gone, so a folder whose lock is free belongs to no run, whenever a run was killed.
class WorkFolder {
public:
    explicit WorkFolder(const QString& folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = WorkPrefix;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(NameChars[QRandomGenerator::global()->bounded(int(sizeof NameChars) - 1)]);
            path_ = QDir(folder).filePath(name);
            lock_ = std::make_unique<QLockFile>(path_ + LockSuffix);
            lock_->setStaleLockTime(0);
            if (!lock_->tryLock(0)) {
                if (lock_->error() == QLockFile::LockFailedError) continue;  // another run's name
                break;
            }
            // A folder of that name left behind is no run's: its lock was free.
            if (QFileInfo::exists(path_)) QDir(path_).removeRecursively();
            if (QDir().mkdir(path_)) return;
            break;
        }
        lock_.reset();
        throw Failure(QStringLiteral("Nie mogę utworzyć folderu roboczego w %1.").arg(native(folder)));
    }
    ~WorkFolder() {
        QDir(path_).removeRecursively();
        lock_->unlock();
    }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

private:
    static constexpr char NameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// A lock gets its owner written in the same call that creates it, so a live run's lock is empty
// only for the instant between two system calls. A lock still empty or unreadable after this
// long was left by a run killed in that instant (also while it took over a dead run's lock);
// the margin covers clocks of workstations sharing the folder that differ by less.
constexpr qint64 UnwrittenLockMs = 60000;

// A lock file whose owner was never written into it, older than a live run's instant of writing.
bool deadUnwrittenLock(const QString& path) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (QLockFile(path).getLockInfo(&pid, &host, &application)) return false;
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    return std::abs(file.lastModified().msecsTo(QDateTime::currentDateTime())) > UnwrittenLockMs;
}

// Work folders (and lone locks) of runs that were killed, also while they removed a folder:
// everything "~Kufrex-…" whose lock no running archiver holds.
void removeAbandonedWork(const QString& folder) {
    const QStringList entries = QDir(folder).entryList(
        {WorkPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    QSet<QString> works;
    for (QString name : entries) {
        if (name.endsWith(QLatin1String(".rmlock"))) continue;  // QLockFile's own, short-lived
        if (name.endsWith(LockSuffix)) name.chop(LockSuffix.size());
        works.insert(QDir(folder).filePath(name));
    }
    for (const QString& work : std::as_const(works)) {
        if (deadUnwrittenLock(work + LockSuffix)) {
            QDir(work).removeRecursively();
            QFile::remove(work + LockSuffix);
            continue;
        }
        QLockFile lock(work + LockSuffix);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;  // a run still working
        QDir(work).removeRecursively();
        lock.unlock();
    }
}

}  // namespace

QString writeArchive(const Request& request, const std::function<void(const QString&)>& progress) {
    const QList<Entry> entries = entriesOf(request);
    const QString folder = request.targetFolder;
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Nie mogę stworzyć katalogu %1").arg(native(folder)));
    removeAbandonedWork(folder);
    const WorkFolder work(folder);

    const QDateTime started = QDateTime::currentDateTime();
    const QString temporary = work.filePath(QStringLiteral("archiwum.zip"));
    const QString copy = work.filePath(QStringLiteral("kopia.db"));
    QList<Written> written;
    {
        QuaZip zip(temporary);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) throw writeFailure(folder);
        for (const Entry& e : entries) {
            if (progress) progress(e.path);
            const bool database = isDatabase(e.path);
            if (database) copyDatabase(e.path, copy);
            written << addEntry(zip, database ? copy : e.path, e, folder);
            if (database) QFile::remove(copy);
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK) throw writeFailure(folder);
    }
    verify(temporary, written);
    flushToDisk(temporary, folder);
    return placeArchive(temporary, folder, archiveName(request.name, started));
}

}  // namespace rpr::kufrex
