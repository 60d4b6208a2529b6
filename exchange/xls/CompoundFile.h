#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The compound file container (OLE2 structured storage) that holds an .xls workbook's streams.
namespace rpr::xls {

struct CompoundStream {
    QString name;
    QByteArray data;
};

// A compound file of version 3 (512-byte sectors) holding the streams in its root storage.
// Streams under 4,096 bytes go to the mini stream; FAT sectors past the header's 109 are
// listed in DIFAT sectors.
QByteArray writeCompoundFile(const QList<CompoundStream>& streams);

// Reads the streams of a compound file's root storage. Trusts no size, count or sector chain of
// the file: a damaged container throws XlsError with a Polish text.
class CompoundFileReader {
public:
    // Throws XlsError when the bytes are not a compound file or its header is damaged.
    explicit CompoundFileReader(const QByteArray& file);

    // The names of the root storage's streams.
    QStringList streamNames() const;
    // The stream of that name (letter case ignored); nullopt when there is none.
    std::optional<QByteArray> stream(const QString& name) const;

    static bool looksLikeCompoundFile(const QByteArray& file);

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 left = 0, right = 0, child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    // size < 0: the whole chain.
    QByteArray readChain(quint32 start, qint64 size) const;
    QByteArray readMiniChain(quint32 start, qint64 size) const;
    QList<int> rootStreams() const;

    QByteArray file_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
    QList<quint32> fat_;
    QList<quint32> miniFat_;
    QByteArray miniStream_;
    QList<Entry> entries_;
};

}  // namespace rpr::xls
