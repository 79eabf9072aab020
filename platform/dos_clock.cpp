// The DOS clock (INT 21h 2Ah-2Dh): the machine's clock read as a date and a time of day, and
// set by moving the machine's clock offset, which a host file keeps across runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos_services.h"
#include "platform/services.h"

namespace platform::dos {

namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr int64_t kDayNs = 86400 * kSecondNs;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Days since 1970-01-01 of a date of the Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

void SaveClockOffset(const Machine& m) {
    std::string file = m.dos.clock_file;
    if (file.empty()) return;
    std::string temporary = file + ".new";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) return;
    bool ok = std::fprintf(f, "%lld\n", static_cast<long long>(m.clock_offset_ns.load())) > 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

// Sets the machine's clock to `clock` (local ns since 1970), keeps the offset, and brings the
// BIOS count in line at once.
void MoveClock(int64_t clock) {
    Machine& m = M();
    m.clock_offset_ns.fetch_add(clock - detail::MachineClockNs());
    BiosSetTickCount(m, TimeOfDayTicks(detail::TickClockNs(detail::MachineTicks())));
    SaveClockOffset(m);
}

}  // namespace

void LoadClockOffset(Machine& m) {
    if (m.dos.clock_file[0] == 0) return;
    std::FILE* f = std::fopen(m.dos.clock_file, "r");
    if (f == nullptr) return;
    long long offset = 0;
    if (std::fscanf(f, "%lld", &offset) == 1) m.clock_offset_ns.store(offset);
    std::fclose(f);
}

namespace {

// A read of the date or the time waits like a poll only when the same read was made before
// in this tick: that is a program waiting for the clock to move. Reading the date and then
// the time (or the time once, between other work) is no waiting, and must not make the
// program look idle halfway through what it is doing.
void ClockRead(uint64_t& last_tick) {
    if (last_tick == detail::MachineTicks()) detail::PollFoundNothing();
    last_tick = detail::MachineTicks();
}

uint64_t last_date_read = ~uint64_t(0);
uint64_t last_time_read = ~uint64_t(0);

}  // namespace

void GetDate(Regs& r) {
    ClockRead(last_date_read);
    int64_t days = FloorDiv(detail::MachineClockNs(), kDayNs);
    int64_t y, m, d;
    CivilFromDays(days, y, m, d);
    r.cx = uint16_t(y);
    r.set_dh(uint8_t(m));
    r.set_dl(uint8_t(d));
    r.set_al(uint8_t(((days + 4) % 7 + 7) % 7));  // 1970-01-01 was a Thursday
}

void SetDate(Regs& r) {
    int y = r.cx, m = r.dh(), d = r.dl();
    if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
        r.set_al(0xFF);
        return;
    }
    int64_t now = detail::MachineClockNs();
    int64_t time_of_day = now - FloorDiv(now, kDayNs) * kDayNs;
    MoveClock(DaysFromCivil(y, m, d) * kDayNs + time_of_day);
    r.set_al(0);
}

void GetTime(Regs& r) {
    ClockRead(last_time_read);
    int64_t now = detail::MachineClockNs();
    int64_t t = now - FloorDiv(now, kDayNs) * kDayNs;
    int64_t seconds = t / kSecondNs;
    r.set_ch(uint8_t(seconds / 3600));
    r.set_cl(uint8_t(seconds / 60 % 60));
    r.set_dh(uint8_t(seconds % 60));
    r.set_dl(uint8_t(t % kSecondNs / 10000000));
}

void SetTime(Regs& r) {
    if (r.ch() > 23 || r.cl() > 59 || r.dh() > 59 || r.dl() > 99) {
        r.set_al(0xFF);
        return;
    }
    int64_t now = detail::MachineClockNs();
    int64_t day = FloorDiv(now, kDayNs) * kDayNs;
    int64_t t = (int64_t(r.ch()) * 3600 + r.cl() * 60 + r.dh()) * kSecondNs +
                int64_t(r.dl()) * 10000000;
    MoveClock(day + t);
    r.set_al(0);
}

}  // namespace platform::dos
