// The one-call MD5 of the desktop's library, over libmd's MD5 (built from Debian's source for
// the browser build, which has no OpenSSL).
#pragma once
#include <md5.h>
#include <stddef.h>

inline unsigned char* MD5(const unsigned char* data, size_t size, unsigned char* digest) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, data, size);
    MD5Final(digest, &context);
    return digest;
}
