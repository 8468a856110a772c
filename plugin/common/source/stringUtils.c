/* Terminated and Pascal strings; see stringUtils.h. */
#include "stringUtils.h"

#include <string.h>

#define kMaxPascalLength 255u

uint32_t SUstrlen(const char *s)
{
    uint32_t n = 0;

    while (s[n] != '\0') n++;
    return n;
}

void SUmemmove(void *d, const void *s, uint32_t len)
{
    memmove(d, s, len);
}

unsigned char *SUctopstr(char *s)
{
    unsigned char *result = NULL;
    uint32_t n = SUstrlen(s);

    if (n > kMaxPascalLength) goto done;

    SUmemmove(s + 1, s, n);
    s[0] = (char)(unsigned char)n;
    result = (unsigned char *)s;

done:
    return result;
}

char *SUptocstr(unsigned char *p)
{
    uint32_t n = p[0];

    SUmemmove(p, p + 1, n);
    p[n] = 0;
    return (char *)p;
}

char *SUstrncat(char *d, const char *s, uint32_t size)
{
    char *end = d + SUstrlen(d);
    uint32_t copied = 0;

    while (copied < size && s[copied] != '\0') {
        end[copied] = s[copied];
        copied++;
    }
    end[copied] = '\0';
    return d;
}

char *SUsafestrncpy(char *dst, const char *src, int32_t dstsize)
{
    dst[0] = '\0';
    return SUstrncat(dst, src, (uint32_t)(dstsize - 1));
}

char *SUsafestrncat(char *dst, const char *src, int32_t dstsize)
{
    int32_t m = (int32_t)SUstrlen(dst);

    return SUstrncat(dst + m, src, (uint32_t)(dstsize - m - 1));
}

unsigned char *SUpstrcpy(unsigned char *dst, const unsigned char *src)
{
    unsigned char length = src[0];

    dst[0] = length;
    SUmemmove(dst + 1, src + 1, length);
    return dst;
}

void SUpstrcat(unsigned char *dst, const unsigned char *src)
{
    unsigned char srcLength = src[0];

    SUmemmove(dst + 1 + dst[0], src + 1, srcLength);
    dst[0] = (unsigned char)(dst[0] + srcLength);
}

void SUpstrinsert(unsigned char *dst, const unsigned char *src)
{
    unsigned char srcLength = src[0];

    /* Make room first; with dst == src the text moved up is also the text
     * put in front, which still stands at dst + 1 afterwards. */
    SUmemmove(dst + 1 + srcLength, dst + 1, dst[0]);
    SUmemmove(dst + 1, src + 1, srcLength);
    dst[0] = (unsigned char)(dst[0] + srcLength);
}

/* Writes "(", the text of b with PostScript escapes, ")" and a zero into a:
 * backslash and parentheses are escaped with a backslash, printable ASCII
 * stands as itself, every other byte becomes a backslash and three octal
 * digits. */
static char *strPS(char *a, const char *b)
{
    char *result = a;
    const unsigned char *in = (const unsigned char *)b;
    unsigned char c;

    *a++ = '(';
    for (; (c = *in) != 0; in++) {
        if (c == '\\' || c == '(' || c == ')') {
            *a++ = '\\';
            *a++ = (char)c;
        } else if (c >= 0x20 && c <= 0x7E) {
            *a++ = (char)c;
        } else {
            *a++ = '\\';
            *a++ = (char)('0' + ((c >> 6) & 7));
            *a++ = (char)('0' + ((c >> 3) & 7));
            *a++ = (char)('0' + (c & 7));
        }
    }
    *a++ = ')';
    *a = '\0';
    return result;
}

void SUpasToPostscriptStr(unsigned char *dst, unsigned char *src)
{
    char *text = SUptocstr(src);

    strPS((char *)dst, text);
    (void)SUctopstr((char *)dst);
    (void)SUctopstr(text);
}
