/*
 * Terminated and Pascal strings.
 *
 * A Pascal string is one unsigned length byte (0..255) followed by that many
 * bytes of text, with no terminator. A buffer of n + 1 bytes holds an n-byte
 * text in either form, so SUctopstr and SUptocstr convert in place and never
 * touch a byte beyond those n + 1.
 *
 * No operation checks the room it writes into; each states what its caller
 * guarantees. Destination first, as with the C library.
 */
#ifndef DEDOVER_PLUGIN_STRING_UTILS_H
#define DEDOVER_PLUGIN_STRING_UTILS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Number of bytes before the terminating zero. */
uint32_t SUstrlen(const char *s);

/* Copies len bytes from s to d; the ranges may overlap. */
void SUmemmove(void *d, const void *s, uint32_t len);

/* Turns the terminated string in s into a Pascal string in the same buffer
 * and returns s; returns null, leaving s unchanged, when the text is longer
 * than 255 bytes. The byte after the Pascal text is not written. */
unsigned char *SUctopstr(char *s);

/* Turns the Pascal string in p into a terminated string in the same buffer
 * and returns p. A zero byte inside the text ends the result there. */
char *SUptocstr(unsigned char *p);

/* Appends at most size bytes of s to d and terminates d; returns d.
 * d must have room for the appended bytes and the zero. */
char *SUstrncat(char *d, const char *s, uint32_t size);

/* Copies at most dstsize - 1 bytes of src into dst, always terminated;
 * returns dst. dstsize is at least 1. */
char *SUsafestrncpy(char *dst, const char *src, int32_t dstsize);

/* Appends src to dst within dstsize bytes in all, always terminated; returns
 * where the appended text begins (dst + former length of dst). The length of
 * dst is less than dstsize. */
char *SUsafestrncat(char *dst, const char *src, int32_t dstsize);

/* Copies the Pascal string src to dst (room for its length + 1 bytes);
 * returns dst. dst may be src. */
unsigned char *SUpstrcpy(unsigned char *dst, const unsigned char *src);

/* Appends the text of src to the Pascal string dst. The two lengths add up
 * to at most 255; dst may be src, which doubles its text. */
void SUpstrcat(unsigned char *dst, const unsigned char *src);

/* Puts the text of src in front of the text of the Pascal string dst. The two
 * lengths add up to at most 255; dst may be src, which doubles its text. */
void SUpstrinsert(unsigned char *dst, const unsigned char *src);

/* Writes into dst, as a Pascal string, the PostScript string literal of the
 * text of the Pascal string src, "(...)" with backslash escapes. src is a
 * different buffer and is converted back at the end. dst has room for the
 * literal in terminated form (4n + 3 bytes for n bytes of text); a literal
 * longer than 255 bytes is left in dst as a terminated string. */
void SUpasToPostscriptStr(unsigned char *dst, unsigned char *src);

#ifdef __cplusplus
}
#endif

#endif
