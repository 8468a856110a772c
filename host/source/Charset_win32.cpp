// Windows backend of CharsetPlatform.h: the system's code pages, through
// MultiByteToWideChar and WideCharToMultiByte (UTF-16 in between). The
// encoding names of XML declarations are matched to code pages by a table.
#include "host/source/CharsetPlatform.h"

#include "host/core/WideText_win32.h"

#include <cctype>
#include <vector>

namespace dedover::host::svg::platform {

namespace {

struct CodePage {
    const char* name;  // lower case, without '-' and '_'
    UINT page;
};

// Names are spelled as codePageOf leaves them, so a new entry with a capital, '-' or '_' would
// never match.
const CodePage kCodePages[] = {
    {"iso88591", 28591}, {"latin1", 28591}, {"l1", 28591}, {"iso885915", 28605}, {"latin9", 28605},
    {"iso88592", 28592}, {"iso88593", 28593}, {"iso88594", 28594}, {"iso88595", 28595}, {"iso88596", 28596},
    {"iso88597", 28597}, {"iso88598", 28598}, {"iso88599", 28599}, {"iso885913", 28603},
    {"windows1250", 1250}, {"windows1251", 1251}, {"windows1252", 1252}, {"windows1253", 1253},
    {"windows1254", 1254}, {"windows1255", 1255}, {"windows1256", 1256}, {"windows1257", 1257},
    {"windows1258", 1258}, {"cp1250", 1250}, {"cp1251", 1251}, {"cp1252", 1252}, {"cp1253", 1253},
    {"cp1254", 1254}, {"cp1255", 1255}, {"cp1256", 1256}, {"cp1257", 1257}, {"cp1258", 1258},
    {"shiftjis", 932}, {"sjis", 932}, {"windows31j", 932}, {"cp932", 932}, {"eucjp", 20932},
    {"gb2312", 936}, {"gbk", 936}, {"cp936", 936}, {"gb18030", 54936}, {"big5", 950}, {"cp950", 950},
    {"euckr", 949}, {"cp949", 949}, {"koi8r", 20866}, {"koi8u", 21866}, {"ibm437", 437}, {"cp437", 437},
    {"ibm850", 850}, {"cp850", 850}, {"ibm866", 866}, {"cp866", 866}, {"macintosh", 10000}, {"tis620", 874},
    {"windows874", 874},
};

// Drops '-' and '_' and lowers the rest, so "Shift_JIS" becomes "shiftjis" and gives 932. An
// unknown name gives 0, which the callers must turn away before converting, since Windows reads
// code page 0 as the system's default ANSI page.
UINT codePageOf(const std::string& encoding) {
    std::string key;
    for (char c : encoding)
        if (c != '-' && c != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const CodePage& c : kCodePages)
        if (key == c.name) return c.page;
    return 0;
}

// The flags that make a conversion fail rather than guess; some code pages take none.
bool takesFlags(UINT page) { return page != 54936 && page != 50220 && page != 50221 && page != 50222; }

// Whether bytes[0, n) convert without a fault.
bool converts(UINT page, const char* bytes, int n) {
    // Zero length is answered here because MultiByteToWideChar returns 0 for it, the same as for a
    // failure.
    return n == 0 || MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0) > 0;
}

// The first byte that does not convert: the line it is on, then the
// character (stepping over the lead bytes of double-byte code pages).
std::size_t firstInvalid(UINT page, std::string_view bytes) {
    // Whole lines are tried first, which saves a call per character on the part that converts. If
    // only the X in "ab\ncXd" is bad, the line at 0 converts, the one at 3 does not, and the
    // character pass then goes from 3 to 4 and stops.
    std::size_t line = 0;
    while (line < bytes.size()) {
        std::size_t end = bytes.find('\n', line);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!converts(page, bytes.data() + line, static_cast<int>(end - line))) break;
        line = end;
    }
    std::size_t at = line;
    while (at < bytes.size()) {
        const std::size_t step = IsDBCSLeadByteEx(page, static_cast<BYTE>(bytes[at])) ? 2 : 1;
        // A lead byte that ends the input has no second byte, so the step is cut to what is left.
        if (!converts(page, bytes.data() + at, static_cast<int>(std::min(step, bytes.size() - at)))) break;
        at += step;
    }
    return std::min(at, bytes.size());
}

}  // namespace

Conversion toUtf8(std::string_view bytes, const std::string& encoding) {
    Conversion out;
    const UINT page = codePageOf(encoding);
    if (page == 0 || !IsValidCodePage(page)) {
        out.status = Conversion::Status::UnknownEncoding;
        return out;
    }
    // Empty input is done already; passed on, its length of 0 would come back as a failure.
    if (bytes.empty()) return out;
    const DWORD flags = takesFlags(page) ? MB_ERR_INVALID_CHARS : 0;
    // This call only measures and finds faults; the second one fills a buffer of exactly that
    // length.
    const int n = MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        out.status = Conversion::Status::Invalid;
        out.invalidAt = firstInvalid(page, bytes);
        return out;
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    out.text = narrow(wide);
    return out;
}

Conversion fromUtf8(std::string_view text, const std::string& encoding) {
    Conversion out;
    const UINT page = codePageOf(encoding);
    if (page == 0 || !IsValidCodePage(page)) {
        out.status = Conversion::Status::UnknownEncoding;
        return out;
    }
    if (text.empty()) return out;
    const std::wstring wide = widen(std::string(text));
    const bool strict = takesFlags(page);
    BOOL usedDefault = FALSE;
    // Without this flag Windows may swap in a lookalike, such as a plain A for an A with a macron
    // in windows-1252, and report no loss.
    const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
    const int n = WideCharToMultiByte(page, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      strict ? &usedDefault : nullptr);
    // A character with no form in the page is replaced by a default one and the call still
    // succeeds, so usedDefault is what reveals it. Page 54936 is given no pointer, so there it
    // stays FALSE.
    if (n <= 0 || usedDefault) {
        out.status = Conversion::Status::Invalid;
        return out;
    }
    out.text.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(page, flags, wide.data(), static_cast<int>(wide.size()), out.text.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace dedover::host::svg::platform
