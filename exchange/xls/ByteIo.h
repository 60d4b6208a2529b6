/*
 * Little-endian helpers. ByteWriter appends bytes and can overwrite a 16- or 32-bit value at an
 * earlier offset, which must already lie within `bytes`. The get functions read from a raw pointer
 * without any bounds check, so the caller must make sure the bytes are there.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>

// Little-endian bytes in and out, for the container and the records.
namespace rpr::xls::detail {

class ByteWriter {
public:
    QByteArray bytes;

    void u8(unsigned v) { bytes.append(char(v & 0xFF)); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // The double's bit pattern goes out as two 32-bit words, low word first, which makes eight
    // bytes in little-endian order.
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits));
        u32(quint32(bits >> 32));
    }
    void zeros(int n) { bytes.append(n, '\0'); }
    void raw(const QByteArray& b) { bytes.append(b); }
    void put16(qsizetype at, unsigned v) { qToLittleEndian<quint16>(quint16(v), bytes.data() + at); }
    void put32(qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, bytes.data() + at); }
    qsizetype size() const { return bytes.size(); }
};

inline quint16 get16(const char* p) { return qFromLittleEndian<quint16>(p); }
inline quint32 get32(const char* p) { return qFromLittleEndian<quint32>(p); }
inline double getF64(const char* p) {
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The text of a damaged file; `what` says what was wrong.
QString damaged(const QString& what);

}  // namespace rpr::xls::detail
