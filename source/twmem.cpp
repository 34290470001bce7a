// The toolkit's counted allocators, text blanking, file open and close, and the assertion
// exit. The counters let a test prove that everything allocated was freed.
#include "tw.h"

#include "pc.h"

#include <cstdlib>
#include <cstring>

// Balance of blocks handed out by twAlloc and twStrdup against calls of twFree. Failed allocations
// are not counted.
uint16_t twalocnt = 0;

void *LLAlloc(size_t count, size_t size) {
    void *p = std::calloc(count, size);
    if (p) llalocnt++;
    return p;
}

void LLFree(void *block) {
    llalocnt--;
    std::free(block);
}

void *twAlloc(size_t count, size_t size) {
    void *p = std::calloc(count, size);
    if (p) twalocnt++;
    return p;
}

// The count drops on each call, so pass only a block that was counted and pass it once.
void twFree(void *block) {
    twalocnt--;
    std::free(block);
}

// The count stays as it is, since one counted block takes the place of another.
void *twRealloc(void *block, size_t size) { return std::realloc(block, size); }

char *twStrdup(const char *text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char *p = static_cast<char *>(std::malloc(n));
    if (!p) return nullptr;
    std::memcpy(p, text, n);
    twalocnt++;
    return p;
}

// len is the whole buffer with its terminator: 5 gives four blanks and the null, 1 gives an empty
// string.
void twEmpty(char *buf, int len) {
    if (!buf || len < 1) return;
    std::memset(buf, ' ', static_cast<size_t>(len - 1));
    buf[len - 1] = '\0';
}

FILE *twFOpen(const char *name, const char *mode) { return std::fopen(name, mode); }

int twFClose(FILE *stream) { return stream ? std::fclose(stream) : EOF; }

void twAssertFail(const char *cond, const char *module, int line) {
    if (pc && pc->restore) pc->restore();
    char text[256];
    std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d", cond, module, line);
    tw_error_line(text);
    tw_error_line("Abnormal program termination");
    std::fflush(stderr);
    std::exit(3);
}
