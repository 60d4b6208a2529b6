#pragma once

// The plainest Excel 97–2003 workbook the same cells make, the reference of the workbook
// benchmarks: BIFF8 records appended in a loop (a text as a LABEL record, one byte a character
// when every character fits, a number as NUMBER, a date as NUMBER with the built-in date format),
// the sheets after the workbook's few global records in one stream, written in a compound file
// of 512-byte sectors. No shared strings, no check of the cells.
#include <QString>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace rpr::bench {

class SurowyBiff {
public:
    // Starts a sheet; the cells that follow are its own.
    void arkusz(const QString& nazwa) {
        arkusze_.push_back({nazwa, {}, 0, 0});
        std::string& s = arkusze_.back().rekordy;
        bof(s, 0x0010);
        naglowek(s, 0x0200, 14);  // DIMENSIONS, filled in when the workbook is written
        for (int i = 0; i < 14; ++i) s.push_back('\0');
    }
    void tekst(int wiersz, int kolumna, const QString& t) {
        Arkusz& a = biezacy(wiersz, kolumna);
        naglowek(a.rekordy, 0x0204, 8 + dlugoscZnakow(t));
        komorka(a.rekordy, wiersz, kolumna, kKomorka);
        u16(a.rekordy, unsigned(t.size()));
        znaki(a.rekordy, t);
    }
    void liczba(int wiersz, int kolumna, double v) { liczbaXf(wiersz, kolumna, v, kKomorka); }
    void data(int wiersz, int kolumna, double v) { liczbaXf(wiersz, kolumna, v, kData); }

    // Writes the workbook to the file.
    void zapisz(const std::string& plik) {
        std::string globalne;
        bof(globalne, 0x0005);
        naglowek(globalne, 0x0042, 2);
        u16(globalne, 1200);  // CODEPAGE: UTF-16
        naglowek(globalne, 0x0031, 21);  // FONT: Arial 10 pt
        for (unsigned v : {200u, 0u, 0x7FFFu, 400u, 0u}) u16(globalne, v);
        globalne.append(std::string("\0\0\0\0\x05\0Arial", 11));
        for (int i = 0; i < 16; ++i) xf(globalne, 0, 0xFFF5);  // the style XFs
        xf(globalne, 0, 0x0001);                              // 15: cells
        xf(globalne, 14, 0x0001);                             // 16: dates
        std::vector<size_t> miejscaArkuszy;
        for (const Arkusz& a : arkusze_) {
            naglowek(globalne, 0x0085, 7 + dlugoscZnakow(a.nazwa));
            miejscaArkuszy.push_back(globalne.size());
            globalne.append("\0\0\0\0\0\0", 6);
            globalne.push_back(char(a.nazwa.size()));
            znaki(globalne, a.nazwa);
        }
        naglowek(globalne, 0x000A, 0);
        size_t rozmiar = globalne.size();
        for (size_t i = 0; i < arkusze_.size(); ++i) {
            Arkusz& a = arkusze_[i];
            put32(globalne, miejscaArkuszy[i], uint32_t(rozmiar));
            put32(a.rekordy, 28, uint32_t(a.wiersze));  // DIMENSIONS: rows and columns used
            a.rekordy[34] = char(a.kolumny & 0xFF);
            a.rekordy[35] = char(a.kolumny >> 8);
            naglowek(a.rekordy, 0x000A, 0);
            rozmiar += a.rekordy.size();
        }
        zapiszPlik(plik, globalne, rozmiar);
    }

private:
    static constexpr unsigned kKomorka = 15, kData = 16;
    static constexpr uint32_t kKoniec = 0xFFFFFFFE, kWolny = 0xFFFFFFFF, kFat = 0xFFFFFFFD,
                              kDifat = 0xFFFFFFFC;
    struct Arkusz {
        QString nazwa;
        std::string rekordy;
        int wiersze, kolumny;
    };
    std::vector<Arkusz> arkusze_;

    static void u16(std::string& s, unsigned v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
    }
    static void u32(std::string& s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    }
    static bool jedenBajt(const QString& t) {
        for (QChar c : t)
            if (c.unicode() >= 0x100) return false;
        return true;
    }
    // The option byte and the characters: one byte each when every character fits.
    static size_t dlugoscZnakow(const QString& t) { return 1 + size_t(t.size()) * (jedenBajt(t) ? 1 : 2); }
    static void znaki(std::string& s, const QString& t) {
        const bool jeden = jedenBajt(t);
        s.push_back(jeden ? '\0' : '\1');
        for (QChar c : t) {
            if (jeden)
                s.push_back(char(c.unicode()));
            else
                u16(s, c.unicode());
        }
    }
    static void put32(std::string& s, size_t gdzie, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[gdzie + i] = char((v >> (8 * i)) & 0xFF);
    }
    static void naglowek(std::string& s, unsigned typ, size_t dlugosc) {
        u16(s, typ);
        u16(s, unsigned(dlugosc));
    }
    static void bof(std::string& s, unsigned rodzaj) {
        naglowek(s, 0x0809, 16);
        for (unsigned v : {0x0600u, rodzaj, 0x0DBBu, 0x07CCu}) u16(s, v);
        u32(s, 0);
        u32(s, 6);
    }
    static void xf(std::string& s, unsigned format, unsigned rodzaj) {
        naglowek(s, 0x00E0, 20);
        for (unsigned v : {0u, format, rodzaj, 0x20u}) u16(s, v);
        s.append(12, '\0');
    }
    Arkusz& biezacy(int wiersz, int kolumna) {
        Arkusz& a = arkusze_.back();
        if (wiersz >= a.wiersze) a.wiersze = wiersz + 1;
        if (kolumna >= a.kolumny) a.kolumny = kolumna + 1;
        return a;
    }
    static void komorka(std::string& s, int wiersz, int kolumna, unsigned xfKomorki) {
        u16(s, unsigned(wiersz));
        u16(s, unsigned(kolumna));
        u16(s, xfKomorki);
    }
    void liczbaXf(int wiersz, int kolumna, double v, unsigned xfKomorki) {
        Arkusz& a = biezacy(wiersz, kolumna);
        naglowek(a.rekordy, 0x0203, 14);
        komorka(a.rekordy, wiersz, kolumna, xfKomorki);
        char b[8];
        std::memcpy(b, &v, 8);
        a.rekordy.append(b, 8);
    }

    // The compound file: the header, the stream's sectors, one directory sector, the FAT and,
    // past 109 FAT sectors, the DIFAT sectors listing the rest.
    void zapiszPlik(const std::string& plik, const std::string& globalne, size_t rozmiar) const {
        const size_t strumien = std::max<size_t>(rozmiar, 4096);  // never in the mini stream
        const uint32_t n = uint32_t((strumien + 511) / 512);
        uint32_t fat = 1, difat = 0;
        for (;;) {
            const uint32_t razem = n + 1 + fat + difat;
            const uint32_t f = (razem + 127) / 128;
            const uint32_t d = f > 109 ? (f - 109 + 126) / 127 : 0;
            if (f == fat && d == difat) break;
            fat = f;
            difat = d;
        }
        const uint32_t katalog = n, pierwszyFat = n + 1, pierwszyDifat = n + 1 + fat;
        std::string n512;
        n512.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        n512.append(16, '\0');
        for (unsigned v : {0x3Eu, 3u, 0xFFFEu, 9u, 6u}) u16(n512, v);
        n512.append(6, '\0');
        for (uint32_t v : {0u, fat, katalog, 0u, 4096u, kKoniec, 0u, difat ? pierwszyDifat : kKoniec, difat})
            u32(n512, v);
        for (uint32_t i = 0; i < 109; ++i) u32(n512, i < fat ? pierwszyFat + i : kWolny);

        FILE* f = std::fopen(plik.c_str(), "wb");
        std::fwrite(n512.data(), 1, n512.size(), f);
        std::fwrite(globalne.data(), 1, globalne.size(), f);
        for (const Arkusz& a : arkusze_) std::fwrite(a.rekordy.data(), 1, a.rekordy.size(), f);
        const std::string wypelnienie(size_t(n) * 512 - rozmiar, '\0');
        std::fwrite(wypelnienie.data(), 1, wypelnienie.size(), f);

        std::string k;  // the directory: the root, the workbook stream, two empty entries
        const auto wpis = [&k](const char* nazwa, unsigned typ, uint32_t dziecko, uint32_t start,
                               uint32_t dlugosc) {
            const size_t poczatek = k.size();
            size_t znaki = 0;
            for (; nazwa && nazwa[znaki]; ++znaki) u16(k, unsigned(nazwa[znaki]));
            if (nazwa) u16(k, 0);
            k.resize(poczatek + 64, '\0');
            u16(k, nazwa ? unsigned(2 * (znaki + 1)) : 0);
            k.push_back(char(typ));
            k.push_back(char(nazwa ? 1 : 0));
            for (uint32_t v : {kWolny, kWolny, dziecko}) u32(k, v);
            k.append(36, '\0');
            u32(k, start);
            u32(k, dlugosc);
            u32(k, 0);
        };
        wpis("Root Entry", 5, 1, kKoniec, 0);
        wpis("Workbook", 2, kWolny, 0, uint32_t(strumien));
        wpis(nullptr, 0, kWolny, 0, 0);
        wpis(nullptr, 0, kWolny, 0, 0);
        std::fwrite(k.data(), 1, k.size(), f);

        std::string t;  // the FAT, then the DIFAT
        for (uint32_t i = 0; i + 1 < n; ++i) u32(t, i + 1);
        u32(t, kKoniec);
        u32(t, kKoniec);  // the directory
        for (uint32_t i = 0; i < fat; ++i) u32(t, kFat);
        for (uint32_t i = 0; i < difat; ++i) u32(t, kDifat);
        t.resize(size_t(fat) * 512, '\xFF');
        for (uint32_t d = 0; d < difat; ++d) {
            for (uint32_t i = 0; i < 127; ++i) {
                const uint32_t numer = 109 + d * 127 + i;
                u32(t, numer < fat ? pierwszyFat + numer : kWolny);
            }
            u32(t, d + 1 < difat ? pierwszyDifat + d + 1 : kKoniec);
        }
        std::fwrite(t.data(), 1, t.size(), f);
        std::fclose(f);
    }
};

}  // namespace rpr::bench
