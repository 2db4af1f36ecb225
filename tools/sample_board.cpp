// vantor-sample-board: writes a start directory as an operator would have it
// beside a busy 8-node board, for trying VANTOR out and for measuring it.
//
//   vantor-sample-board --out DIR [--days N | --lines N] [--seed S]
//                       [--history-days N [--today YYYY-MM-DD]]
//
// DIR/VANTOR.CFG            five CR LF lines: "Y" and four bulletin names
// DIR/board/SFNODE.DAT      one 512-byte record per node; the log and text
//                           directories as the host stores them, relative
//                           to DIR: "board\LOGS\" and "board\TEXT\"
// DIR/board/LOGS/CALLERS.LOG  N days (or exactly N lines) of callers log;
//                           upper-case name, as a DOS host leaves it
// DIR/board/TEXT/           empty, for the bulletins
// DIR/history.jsonl         with --history-days: a history of N dates, the
//                           last the day before --today (by default the
//                           system's date), of a board that begins its log
//                           again every week and takes about as many
//                           calls a day as the log holds in all; and a
//                           sixth VANTOR.CFG line, TRENDS
//
// The same seed always gives the same bytes.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, and the same everywhere (unlike the standard
// library's distributions).
struct Random {
  // The whole generator is this one counter, so copying a Random copies its place in the sequence.
  // The functions below pass it by reference, which makes every draw move the same stream along.
  // Adding, dropping or reordering a draw therefore changes all the output after it.
  std::uint64_t state;
  std::uint64_t Next() {
    // The added constant is odd, so the state passes through all 2^64 values before it repeats,
    // and any seed works, 0 included.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // `n` must be above zero. The remainder is taken unsigned, so the result lies in 0 to n - 1 and
  // can index a table directly.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: Between(1, 3) is 1 + Below(3), so 1, 2 or 3.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <std::size_t N>
  const char* Pick(const char* const (&items)[N]) {
    // The table's length is the modulus, so adding or removing a single entry changes which
    // entries a given seed picks.
    return items[Below(static_cast<int>(N))];
  }
  // An index into `weights`, each chosen in proportion to its weight.
  template <std::size_t N>
  int Weighted(const int (&weights)[N]) {
    // The total must be above zero, since it becomes the modulus in Below.
    int total = 0;
    for (int w : weights) total += w;
    int r = Below(total);
    for (std::size_t i = 0; i < N; ++i) {
      // Walks through the weights until the draw is used up. With kDriveWeights the total is 43; a
      // draw of 20 leaves 8 after the first weight of 12, then -1 after the 9, which gives index
      // 1, drive E.
      if ((r -= weights[i]) < 0) return static_cast<int>(i);
    }
    // Not reached with non-negative weights and a positive total: the draw is less than their sum,
    // so some subtraction goes below zero first.
    return 0;
  }
};

const char* const kFirstNames[] = {
    "John",  "Mary", "Steve", "Linda", "Bob", "Karen", "Dave", "Sue", "Mike", "Janet", "Tom",
    "Carol", "Rick", "Donna", "Gary",  "Pam", "Jeff",  "Lisa", "Ken", "Beth", "Ray",   "Ann"};
const char* const kLastNames[] = {"Miller",  "Jones",  "Baker", "Walsh", "Porter", "Hughes",
                                  "Grant",   "Fisher", "Dunn",  "Mason", "Wolfe",  "Reed",
                                  "Coleman", "Barnes", "Lowe",  "Hart",  "Frost",  "Sutton"};
const char* const kCities[] = {"Springfield, OH", "Dayton, OH", "Erie, PA", "Toledo, OH",
                               "Akron, OH",       "Flint, MI",  "Gary, IN", "Peoria, IL"};
// Names without an extension, at most eight characters each; the log formats append ".ZIP".
const char* const kFiles[] = {"QMODEM55", "PKZ204G", "ARJ241A", "TETRIS3",  "FONTS12",
                              "GIFVIEW",  "DOOMWAD", "RECIPES", "TAXFORM",  "SBDRIVER",
                              "MODEMINI", "FRACTAL", "BIBLE10", "ASTRO96",  "CHESS4",
                              "UTILS22",  "DESQV",   "NEWUSR",  "PICS0196", "VGADEMO"};
const char* const kCdDirectories[] = {"GAMES",   "UTILS", "GRAPHICS", "TEXT",
                                      "WINDOWS", "MUSIC", "PROGRAM",  "HAM"};
const char* const kConferences[] = {"General",     "Sysop Corner", "Hardware", "Trading Post",
                                    "Programming", "Sci-Fi",       "Sports",   "Ham Radio"};
// Runs parallel to kDoorLetters and kDoorWeights: a single index selects from all three, so their
// 24 entries must stay in step.
const char* const kDoorTitles[] = {
    "Galactic Trader", "Dungeon Deep", "Trivia Night", "Fishing Hole", "Space Empire",
    "Word Search",     "Card Sharks",  "Castle Siege", "Mine Field",   "Pirate Cove",
    "Starfleet Ops",   "Horse Races",  "Bingo Hall",   "Land Baron",   "Tank Battle",
    "Swamp Quest",     "Poker Room",   "Rail Tycoon",  "Dark Tower",   "Moon Base",
    "Word Duel",       "Hangman",      "Stock Broker", "Dice Derby"};
// G and Q are left out, so a letter can't be computed as 'A' + index: index 6 is H.
constexpr char kDoorLetters[] = "ABCDEFHIJKLMNOPRSTUVWXYZ";
// How often each door is run: a few favourites and a long tail.
constexpr int kDoorWeights[24] = {40, 31, 9, 22, 6, 14, 5, 12, 3, 8, 4, 18,
                                  2,  7,  3, 5,  2, 10, 1, 4,  2, 3, 1, 2};

constexpr int kSpeeds[] = {2400, 9600, 12000, 14400, 16800, 19200, 21600, 24000, 26400, 28800};
// One weight for each entry of kSpeeds, in the same order. They add up to 100, so each reads as a
// percentage: 30 for 14400 and 32 for 28800.
constexpr int kSpeedWeights[] = {6, 5, 2, 30, 4, 6, 3, 5, 7, 32};
constexpr char kDrives[] = "DEFGHIJK";
constexpr int kDriveWeights[] = {12, 9, 7, 5, 4, 3, 2, 1};

const char* const kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The weekday is carried along rather than computed from the date, so the starting values must
// agree with each other and the date should move only through Advance.
struct Date {
  int year = 1996, month = 1, day = 1, weekday = 0;  // 1 January 1996 was a Monday
  void Advance() {
    weekday = (weekday + 1) % 7;
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // In 1996 February gets 28 + 1 = 29 days, so Advance goes from the 28th to the 29th, and then
    // to 1 March.
    int days = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (++day > days) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
};

// The callers log, written through a large buffer; stops after `lineLimit`
// lines when a limit is given.
struct LogWriter {
  std::FILE* file = nullptr;
  std::string buffer;
  std::int64_t lines = 0;
  std::int64_t lineLimit = -1;
  std::int64_t calls = 0;  // the lines of callers
  char line[128];

  bool Full() const { return lineLimit >= 0 && lines >= lineLimit; }

  // Once the log is full, further lines are dropped silently, so callers can finish a call or a
  // day without checking. Their arguments are still evaluated and still draw numbers.
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (Full()) return;
    va_list arguments;
    va_start(arguments, format);
    int n = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text would have had, which can exceed the 128-byte
    // array. Cutting to 79 also keeps the append below within what was really stored.
    if (n > 79) n = 79;  // the host keeps its lines within the screen
    buffer.append(line, static_cast<std::size_t>(n));
    buffer.append("\r\n");
    ++lines;
    // Written out in pieces of about 1 MiB, so memory use stays level however long the log grows.
    if (buffer.size() >= (1u << 20)) Flush();
  }
  // An empty buffer is skipped, so calling this again does no harm. A short write ends the program
  // with status 1.
  void Flush() {
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
      std::perror("vantor-sample-board: writing the callers log");
      std::exit(1);
    }
    buffer.clear();
  }
};

// Only the start of a call is planned here, from minute 0 to 1425; WriteCall draws its length as
// it writes.
struct Call {
  int minute;  // of the day
  int node;
};

std::string Clock(int minute) {
  char text[8];
  // A call may run past midnight, so the hour wraps: minute 1456 is 24 % 24 and 16, giving
  // "00:16".
  std::snprintf(text, sizeof text, "%02d:%02d", minute / 60 % 24, minute % 60);
  return text;
}

// One event of a call; returns false when the call ends with it.
bool WriteEvent(LogWriter& log, Random& random, const std::string& at) {
  // The order matters: each enumerator is the index of its weight in kWeights, so a new kind needs
  // its weight at the same position.
  enum {
    kDownload,
    kDownloadFailure,
    kUpload,
    kCdRom,
    kSfRom,
    kAtm,
    kTimeBank,
    kComment,
    kChat,
    kNewsletter,
    kQuestionnaire,
    kBulletin,
    kDoorBulletin,
    kDenied,
    kBadPassword,
    kNewPassword,
    kIdle,
    kQuickMail,
    kLakota,
    kPublic,
    kPrivate,
    kNetMail,
    kDelete,
    kNodeChat,
    kDoor,
    kEventKinds
  };
  // The 25 weights add up to 100, so each is the percent chance of its event: 22 for a download,
  // 20 for a door, 1 for an idle disconnect.
  static constexpr int kWeights[kEventKinds] = {22, 2, 5, 7, 2, 2, 2, 2, 1, 3, 1, 6, 2,
                                                1,  1, 1, 1, 3, 3, 5, 3, 2, 2, 1, 20};
  // Drawn for every event, even those that name no file. Moving it into the cases that use it
  // would shift all later draws and change the bytes for a given seed.
  const char* file = random.Pick(kFiles);
  switch (random.Weighted(kWeights)) {
    case kDownload:
      log.Line("%s   Downloaded %s.ZIP (%dk)", at.c_str(), file, random.Between(12, 1400));
      break;
    case kDownloadFailure:
      log.Line("%s   DL Failure on %s.ZIP, %dk sent", at.c_str(), file, random.Between(0, 400));
      break;
    case kUpload:
      if (random.Chance(15)) {
        log.Line("%s   Uploaded %s.ZIP (%dk) For Sysop Only", at.c_str(), file,
                 random.Between(5, 900));
      } else {
        log.Line("%s   Uploaded %s.ZIP (%dk)", at.c_str(), file, random.Between(5, 900));
      }
      break;
    case kCdRom: {
      // One draw a statement: the order of the arguments of a call is not
      // fixed, and the bytes must not depend on the compiler.
      const char* directory = random.Pick(kCdDirectories);
      char drive = kDrives[random.Weighted(kDriveWeights)];
      log.Line("%s   Requested %c:\\%s\\%s.ZIP", at.c_str(), drive, directory, file);
      break;
    }
    case kSfRom:
      log.Line("%s   Entered SF-Rom CD-ROM door", at.c_str());
      break;
    case kAtm:
      log.Line("%s   SFATM: withdrew %d minutes", at.c_str(), random.Between(5, 30));
      break;
    case kTimeBank:
      log.Line("%s   SFTBank: deposited %d minutes", at.c_str(), random.Between(5, 60));
      break;
    case kComment:
      log.Line("%s   Left a Comment for the Sysop", at.c_str());
      break;
    case kChat:
      log.Line("%s   Requested Chat: \"%s\"", at.c_str(),
               random.Chance(50) ? "need a hand" : "hello?");
      break;
    case kNewsletter:
      log.Line("%s   Read the Newsletter, issue %d", at.c_str(), random.Between(1, 52));
      break;
    case kQuestionnaire:
      log.Line("%s   Filled in the SFOrder form", at.c_str());
      break;
    case kBulletin:
      log.Line("%s   Read Bulletin No. %d", at.c_str(), random.Between(1, 14));
      break;
    case kDoorBulletin:
      log.Line("%s   Viewed the Door Bulletin", at.c_str());
      break;
    case kDenied:
      log.Line("%s   Denied Access to conference %d", at.c_str(), random.Between(2, 9));
      break;
    case kBadPassword:
      log.Line("%s   Incorrect Password (attempt %d)", at.c_str(), random.Between(1, 3));
      break;
    case kNewPassword:
      log.Line("%s   Changed Password", at.c_str());
      break;
    case kIdle:
      log.Line("%s   No Activity for 5 minutes, disconnected", at.c_str());
      // The idle line is the call's last: WriteCall returns at once, without a "Dropped Carrier"
      // or "Logged off" line.
      return false;
    case kQuickMail:
      log.Line("%s   Entered SF-Quick mail packer", at.c_str());
      break;
    case kLakota:
      log.Line("%s   Lakota Started", at.c_str());
      // The two chances are drawn separately, so a session may show an export, an import, both or
      // neither.
      if (random.Chance(60))
        log.Line("%s   Lakota: Export of %d msgs", at.c_str(), random.Between(1, 90));
      if (random.Chance(40))
        log.Line("%s   Lakota: Import of %d msgs", at.c_str(), random.Between(1, 30));
      break;
    case kPublic:
      log.Line("%s   Entered a Public message in %s", at.c_str(), random.Pick(kConferences));
      break;
    case kPrivate: {
      // The last name is drawn before the first, the reverse of WriteCall. Swapping the two
      // statements would change who is named for a given seed.
      const char* last = random.Pick(kLastNames);
      const char* first = random.Pick(kFirstNames);
      log.Line("%s   Entered a Non-Public message to %s %s", at.c_str(), first, last);
      break;
    }
    case kNetMail: {
      int node = random.Between(1, 250);
      int net = random.Between(100, 399);
      log.Line("%s   Net-Mail entered to 1:%d/%d", at.c_str(), net, node);
      break;
    }
    case kDelete:
      log.Line("%s   Deleted message #%d", at.c_str(), random.Between(1, 9000));
      break;
    case kNodeChat:
      log.Line("%s   Entered Node Chat", at.c_str());
      break;
    // Only kDoor arrives here, as every other kind has its own case.
    default: {
      int door = random.Weighted(kDoorWeights);
      log.Line("%s   Executed Door %c: %s", at.c_str(), kDoorLetters[door], kDoorTitles[door]);
      if (random.Chance(4)) {
        log.Line("%s   Improper return from Door %c", at.c_str(), kDoorLetters[door]);
      }
    }
  }
  return true;
}

void WriteCall(LogWriter& log, Random& random, const Call& call) {
  int minute = call.minute;
  std::string at = Clock(minute);
  if (random.Chance(4)) {
    log.Line("%s Node %d  Local Log On by the Sysop", at.c_str(), call.node);
  } else {
    const char* first = random.Pick(kFirstNames);
    const char* last = random.Pick(kLastNames);
    int speed = kSpeeds[random.Weighted(kSpeedWeights)];
    log.Line("%s Node %d  Caller: %s %s at %d BPS", at.c_str(), call.node, first, last, speed);
    ++log.calls;
    if (speed >= 9600 && random.Chance(85))
      log.Line("%s   Error Correction: V.42/LAPM", at.c_str());
    if (random.Chance(8)) {
      log.Line("%s   New User: %s %s of %s", at.c_str(), first, last, random.Pick(kCities));
    }
  }
  int graphics = random.Below(100);
  log.Line("%s   Graphics: %s", at.c_str(),
           graphics < 70   ? "ANSI colour"
           : graphics < 82 ? "RIP Scrip 1.54"
                           : "none (TTY)");
  int events = random.Between(1, 9);
  for (int e = 0; e < events; ++e) {
    minute += random.Between(0, 3);
    at = Clock(minute);
    if (!WriteEvent(log, random, at)) return;
  }
  minute += random.Between(1, 4);
  at = Clock(minute);
  if (random.Chance(9)) {
    log.Line("%s   Dropped Carrier", at.c_str());
  } else {
    log.Line("%s   Logged off, %d minutes on", at.c_str(), minute - call.minute + 1);
  }
}

void WriteDay(LogWriter& log, Random& random, const Date& date) {
  // The heading counts towards the line limit like any other line. The first one reads "Monday
  // 01-01-96" between the dashes.
  log.Line("---------  %s %02d-%02d-%02d  ---------", kWeekdays[date.weekday], date.month, date.day,
           date.year % 100);
  std::vector<Call> calls;
  for (int node = 1; node <= 8; ++node) {
    // Node 1 gets 13 to 29 calls and node 8 gets 6 to 22, so a day has between 76 and 204 calls in
    // all.
    int count = random.Between(14, 30) - node;  // the first lines ring most
    for (int c = 0; c < count; ++c) calls.push_back({random.Between(0, 24 * 60 - 15), node});
  }
  // In time order, as the host appends them.
  std::vector<std::vector<Call>> byMinute(24 * 60);
  // One bucket per minute sorts the calls by their start. Those that start in the same minute keep
  // the order they were made in, lowest node first.
  for (const Call& call : calls) byMinute[static_cast<std::size_t>(call.minute)].push_back(call);
  for (const auto& minute : byMinute) {
    for (const Call& call : minute) WriteCall(log, random, call);
  }
}

// Makes one level only, so the parent must exist already. A path that is already there is
// accepted, which lets the tool run again over its earlier output.
void MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "vantor-sample-board: cannot make %s: %s\n", path.c_str(),
                 std::strerror(errno));
    std::exit(1);
  }
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // The checks run left to right, so the file is closed only after a full write. The result of
  // fclose counts too, because buffered bytes may fail to reach the disk only then.
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "vantor-sample-board: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Stores a length byte followed by the text, with no terminator. The text must fit between offset
// + 1 and the record's end; it then replaces as many bytes as it has, and the record keeps its
// size.
void PutText(std::string& record, std::size_t offset, std::string_view text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

// One 512-byte record per node, as the host keeps them; VANTOR reads the
// log directory at offset 18 and the text directory at offset 47 of the
// first one.
std::string NodeFile() {
  std::string file;
  for (int node = 1; node <= 8; ++node) {
    std::string record(512, '\0');
    // Fills the space exactly: a length byte and 14 characters take bytes 0 to 14, and the node
    // number follows at 15.
    PutText(record, 0, "Harbour Lights");
    record[15] = static_cast<char>(node);
    record[16] = 8;  // nodes on the board
    record[17] = 1;  // node in service
    // The length byte at 18 holds 11, and the path takes bytes 19 to 29.
    PutText(record, 18, "board\\LOGS\\");
    PutText(record, 47, "board\\TEXT\\");
    PutText(record, 128, "board\\FILES\\");
    PutText(record, 160, "board\\DOORS\\");
    PutText(record, 192, "board\\MSGS\\");
    PutText(record, 224, "ATZ^M");
    record[256] = static_cast<char>(node == 8 ? 3 : 4);  // COM port
    record[257] = static_cast<char>(0x80);               // 28800 bps, locked
    record[258] = 0x70;
    file += record;
  }
  return file;
}

[[noreturn]] void Usage() {
  std::fputs(
      "usage: vantor-sample-board --out DIR [--days N | --lines N] [--seed S]\n"
      "                           [--history-days N [--today YYYY-MM-DD]]\n",
      stderr);
  std::exit(2);
}

using std::chrono::sys_days;

sys_days SystemToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return sys_days(std::chrono::year(local.tm_year + 1900) /
                  std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                  std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

bool ParseIsoDate(std::string_view text, sys_days* date) {
  int year = 0, month = 0, day = 0;
  char end = 0;
  if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3)
    return false;
  std::chrono::year_month_day ymd{std::chrono::year(year),
                                  std::chrono::month(static_cast<unsigned>(month)),
                                  std::chrono::day(static_cast<unsigned>(day))};
  if (!ymd.ok()) return false;
  *date = sys_days(ymd);
  return true;
}

// Each of the 84 counts as a share, in hundredths, of a day's calls:
// the calls themselves (counter 12) whole.
int ShareOf(int counter) {
  switch (counter) {
    case 12:
      return 100;
    case 13:
      return 6;  // new callers
    case 26:
      return 12;  // uploads
    case 27:
      return 45;  // downloads
    case 53:
      return 30;  // public messages
    case 59:
      return 8;  // non-public ones
    case 1:
      return 4;  // local logons
    default:
      return counter >= 60 && counter <= 83 ? 2 : 5;
  }
}

// `days` dates up to the day before `today`, a week's log each: a date's
// counts are its week's so far, so the first date of a week is a restart.
std::string HistoryFile(Random& random, long long days, sys_days today, std::int64_t logCalls) {
  std::string text;
  std::int64_t counts[85] = {};
  std::int64_t lines = 0;
  for (long long d = days; d >= 1; --d) {
    sys_days date = today - std::chrono::days(d);
    std::chrono::year_month_day ymd{date};
    unsigned weekday = std::chrono::weekday(date).c_encoding();
    if (weekday == 0) {
      for (std::int64_t& count : counts) count = 0;
      lines = 0;
    }
    std::int64_t calls = logCalls * random.Between(60, 110) / 100 + random.Below(5);
    for (int k = 1; k <= 84; ++k) counts[k] += calls * ShareOf(k) / 100 + random.Below(2);
    lines += calls * 12;
    std::int64_t cdRom = 0, doors = 0;
    for (int k = 30; k <= 37; ++k) cdRom += counts[k];
    for (int k = 60; k <= 83; ++k) doors += counts[k];
    char head[96];
    std::snprintf(head, sizeof head, "{\"date\":\"%04d-%02u-%02u\",\"lines\":%lld,\"counts\":[",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<long long>(lines));
    text += head;
    for (int k = 1; k <= 84; ++k) {
      if (k > 1) text += ',';
      text += std::to_string(counts[k]);
    }
    text += "],\"cd_rom_total\":" + std::to_string(cdRom) +
            ",\"door_total\":" + std::to_string(doors) + ",\"local_logons_counted\":true}\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  long long days = 7, lines = -1, historyDays = 0;
  unsigned long long seed = 1;
  sys_days today = SystemToday();
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (i + 1 >= argc) Usage();
    char* end = nullptr;
    const char* value = argv[++i];
    if (option == "--out") {
      out = value;
      continue;
    }
    if (option == "--today") {
      if (!ParseIsoDate(value, &today)) Usage();
      continue;
    }
    long long number = std::strtoll(value, &end, 10);
    if (*value == '\0' || *end != '\0' || number < 0) Usage();
    if (option == "--days") {
      days = number;
    } else if (option == "--lines") {
      lines = number;
    } else if (option == "--history-days") {
      historyDays = number;
    } else if (option == "--seed") {
      seed = static_cast<unsigned long long>(number);
    } else {
      Usage();
    }
  }
  if (out.empty()) Usage();

  MakeDirectory(out);
  MakeDirectory(out + "/board");
  MakeDirectory(out + "/board/LOGS");
  MakeDirectory(out + "/board/TEXT");
  WriteFile(out + "/board/SFNODE.DAT", NodeFile());
  WriteFile(out + "/VANTOR.CFG", historyDays > 0
                                     ? "Y\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOORS\r\nTRENDS\r\n"
                                     : "Y\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOORS\r\n");

  LogWriter log;
  std::string logPath = out + "/board/LOGS/CALLERS.LOG";
  log.file = std::fopen(logPath.c_str(), "wb");
  if (log.file == nullptr) {
    std::perror(logPath.c_str());
    return 1;
  }
  log.lineLimit = lines;
  Random random{seed};
  Date date;
  for (long long day = 0; lines >= 0 ? !log.Full() : day < days; ++day) {
    WriteDay(log, random, date);
    date.Advance();
  }
  log.Flush();
  if (std::fclose(log.file) != 0) {
    std::perror(logPath.c_str());
    return 1;
  }
  if (historyDays > 0) {
    Random historyRandom{seed + 1};
    WriteFile(out + "/history.jsonl", HistoryFile(historyRandom, historyDays, today, log.calls));
  }
  return 0;
}
