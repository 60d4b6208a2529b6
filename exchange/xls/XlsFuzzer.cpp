// libFuzzer entry: any bytes either read as a workbook (and as the table "Towary") or give XlsError.
#include "exchange/xls/XlsReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const rpr::xls::Workbook book =
            rpr::xls::readWorkbookBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        try {
            const rpr::xls::Table t = rpr::xls::readTable(book, QStringLiteral("Towary"));
            for (int r = 0; r < t.rowCount(); ++r) (void)t.row(r);
        } catch (const rpr::xls::XlsError&) {
        }
    } catch (const rpr::xls::XlsError&) {
    }
    return 0;
}
