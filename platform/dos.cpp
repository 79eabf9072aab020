// DOS services of the virtual PC (INT 21h).
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/services.h"

namespace platform {

namespace {

void WriteOut(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, p, n);
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

}  // namespace

void DosInterrupt(Regs& r) {
    detail::NoteActivity();
    r.carry = false;
    switch (r.ah()) {
        case 0x02: {
            char c = char(r.dl());
            WriteOut(&c, 1);
            break;
        }
        case 0x09: {
            // "$"-terminated text at DS:DX; the text cannot run past the end of memory.
            uint32_t start = uint32_t(r.ds) * 16 + r.dx;
            uint32_t end = start;
            while (end < (1u << 20) && *Linear(end) != '$') ++end;
            WriteOut(Linear(start), end - start);
            r.set_al('$');
            break;
        }
        case 0x25:
            SetVector(r.al(), FarPtr{r.dx, r.ds});
            break;
        case 0x30:
            r.ax = 0x1606;  // 6.22
            r.bx = 0;
            r.cx = 0;
            break;
        case 0x35: {
            FarPtr v = GetVector(r.al());
            r.bx = v.off;
            r.es = v.seg;
            break;
        }
        case 0x4C:
            std::exit(r.al());
        default:
            r.ax = 0x0001;  // invalid function
            r.carry = true;
            break;
    }
}

}  // namespace platform
