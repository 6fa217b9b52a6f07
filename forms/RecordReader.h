// Bounded reading of one form-file record: every word is read only when it lies inside the record, whose
// length the loader has checked against the file. A read past the record marks the reader failed.
#pragma once

#include "DrawingHelpers.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <cstring>

class RecordReader {
public:
    explicit RecordReader(const short* rec) : m_w(rec), m_n(rec ? rec[0] : 0) {}
    int Length() const { return m_n; }
    bool Has(int i) const { return i >= 0 && i < m_n; }
    bool Ok() const { return m_ok; }
    int Word(int i)
    {
        if (!Has(i)) {
            m_ok = false;
            return 0;
        }
        return m_w[i];
    }
    COLORREF Colour(int i)
    {
        auto lo = static_cast<uint16_t>(Word(i)), hi = static_cast<uint16_t>(Word(i + 1));
        return static_cast<COLORREF>(lo) | (static_cast<COLORREF>(hi) << 16);
    }
    float Float(int i)
    {
        uint32_t u = static_cast<uint16_t>(Word(i)) | (static_cast<uint32_t>(static_cast<uint16_t>(Word(i + 1))) << 16);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    bool String(int& pos, CString& text)
    {
        if (!ReadRecordString(text, m_w, pos, m_n)) {
            m_ok = false;
            return false;
        }
        return true;
    }

private:
    const short* m_w;
    int m_n;
    bool m_ok = true;
};
