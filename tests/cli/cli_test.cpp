// End-to-end tests of quadra-cli: each case runs the built program with files for its
// standard streams and reads back what it wrote.

#include "json_check.h"

#include "views/record.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the quadra-cli program as a child process and compares its standard output, standard error
// and exit status with expected text, patterns or JSON members. Most cases go through RunCli,
// which puts the input in a file, spawns the program, waits for it and hands back a Result; Lines,
// JsonLines, Keys and Field then take the output apart. Cases that depend on live pipes, a
// terminal, a signal or peak memory set up their own descriptors and spawn directly. RunCli reuses
// the same file names in the one TempDir directory, so runs must follow one another, and each
// Result holds its own copies. Expected values are mostly written out by hand, while some cases
// compare two runs of the program or check it against the standard library.
extern char **environ;

namespace {

using namespace std::string_literals;

// Starts as a failed run: status stays -1 when the spawn fails or a signal ends the program, so it
// equals none of the exit codes 0, 1 and 2 that the cases expect. An empty out or err can also
// mean that the stream was sent elsewhere through Streams.
struct Result {
    std::string out;
    std::string err;
    int status = -1; // the exit status, -1 when the program did not exit by itself
};

// Every member has a default, so a call names just what it changes, as in {.input = "1\n"}. With
// no member set the program gets an empty standard input, and both outputs are read back from
// files.
struct Streams {
    std::string input{};               // written to a file that becomes standard input
    // When this is set, input is still written to its file but the program does not get it.
    const char *stdin_path = nullptr;  // or this file instead
    const char *stdout_path = nullptr; // standard output goes here instead of a file read back
    bool merge_err = false;            // standard error into the standard output file
};

// GoogleTest calls SetUp once before the first test and TearDown after the last, so all cases
// share one directory. Path() is empty until SetUp has run and must not be used while static
// objects are being initialised.
class TempDir : public testing::Environment {
  public:
    static const std::string &Path() { return path_; }
    void SetUp() override {
        // The qualified testing::TempDir() is GoogleTest's function, as the plain name here means
        // this class. mkdtemp overwrites the six X characters in place, so it needs a writable
        // buffer that ends with them, and it creates the directory as well as naming it.
        std::string pattern = testing::TempDir() + "quadra-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists, because the ASSERT above leaves SetUp on failure.
        path_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(path_); }

  private:
    // Static, so that RunCli and the cases reach the path without holding the environment object,
    // which GoogleTest owns.
    static inline std::string path_;
};

// Registration happens during static initialisation, before the tests start. GoogleTest takes
// ownership of the object and deletes it, so it must not be deleted here; the constant exists to
// give the call a place to run.
const auto *const kTempDir = testing::AddGlobalTestEnvironment(new TempDir);

// Reads in binary, so that NUL and CR bytes come back as the program wrote them. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the program once and waits for it to end. Files rather than pipes carry the streams, so
// neither side can block on a full pipe however much is written. The exit status is left to the
// caller; a failed spawn or a sanitizer report is recorded here as a test failure.
Result RunCli(const std::vector<std::string> &args, const Streams &streams = {}) {
    const std::string dir = TempDir::Path();
    const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
    // The temporary stream is closed at the end of this statement, which flushes it before the
    // child opens the file. Truncation removes the input of the previous run.
    std::ofstream(in, std::ios::binary | std::ios::trunc) << streams.input;

    // The first entry is the program's own name by convention, and the caller's arguments follow.
    // posix_spawn takes pointers to non-const characters but does not write through them, hence
    // the casts.
    std::vector<char *> argv{const_cast<char *>(QUADRA_CLI)};
    // The pointers refer to the strings in args, which the caller keeps alive for the whole call;
    // copying the strings into a loop variable would leave them dangling.
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
    // The file actions are only recorded here and are carried out in the child, in the order they
    // were added, before the program starts. The test's own descriptors stay as they are.
    posix_spawn_file_actions_addopen(
        &actions, 0, streams.stdin_path ? streams.stdin_path : in.c_str(), O_RDONLY, 0);
    // O_TRUNC empties the file of the previous run, so a program that writes nothing reads back as
    // an empty string and not as old output.
    posix_spawn_file_actions_addopen(
        &actions, 1, streams.stdout_path ? streams.stdout_path : out.c_str(), write_flags, 0600);
    // Comes after descriptor 1 has been opened, since it duplicates that one. Both streams then
    // share one file offset, so their writes land one after another in the order they are made
    // instead of overwriting each other.
    if (streams.merge_err)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), write_flags, 0600);
    pid_t pid = 0;
    // Returns an error number directly rather than through errno. The child gets the test's own
    // environment.
    const int spawned = posix_spawn(&pid, QUADRA_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    EXPECT_EQ(spawned, 0);
    // Without a child pid is still 0, and waitpid would then wait for any child of the process
    // group, so the function leaves with status -1.
    if (spawned != 0)
        return result;
    int wait_status = 0;
    EXPECT_EQ(waitpid(pid, &wait_status, 0), pid);
    // A program ended by a signal has no exit status and keeps the -1.
    if (WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    // Output sent to a path of the caller's choosing, such as /dev/full, is not read back.
    if (!streams.stdout_path)
        result.out = ReadFile(out);
    // With merge_err the messages are in out among the results, and err stays empty.
    if (!streams.merge_err)
        result.err = ReadFile(err);
    // A sanitizer report also ends the run with status 1, which some cases expect.
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
    // The undefined behaviour sanitizer words its reports as "runtime error" and may not give its
    // own name, so this looks for more than the check above.
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
    return result;
}

// A usage error: status 2, before any input is read, and stderr starting with `message`.
void ExpectUsageError(const std::vector<std::string> &args, const std::string &message) {
    SCOPED_TRACE(message);
    // A line the program could read is waiting on standard input. The empty out below then shows
    // that the error came before any result was written, even for argument lists that name no
    // input.
    const Result run = RunCli(args, {.input = "1\n"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(message)) << run.err;
}

// The usage line that follows the message of every usage error.
const std::string kUsageLine = "Usage: quadra-cli [--int | --double | --auto]";

// Splits at line feeds and drops them, keeping empty lines: "a\n\nb\n" gives "a", "" and "b", and
// an empty text gives no lines. The program must end its last line, so a tail without a line feed
// fails the test and is left out of the result.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "output ends without a line feed";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every output line parsed as strict JSON, with escaped bytes decoded back to bytes.
std::vector<json_check::Value> JsonLines(const std::string &text) {
    std::vector<json_check::Value> values;
    for (const std::string &line : Lines(text)) {
        auto value = json_check::Parse(line, {.latin1_escapes_are_bytes = true});
        EXPECT_TRUE(value.has_value()) << "not JSON: " << line;
        // A line that does not parse is reported but adds nothing, which makes the vector shorter
        // than the output. Cases therefore compare its size with the number of inputs before they
        // index it.
        if (value)
            values.push_back(std::move(*value));
    }
    return values;
}

// Keeps the order of the members, so comparing the result with a list checks the order of the keys
// as well as their presence.
std::vector<std::string> Keys(const json_check::Value &object) {
    std::vector<std::string> keys;
    for (const auto &[name, value] : object.members)
        keys.push_back(name);
    return keys;
}

// A missing key gives a marker such as "<missing hex>" instead of a null pointer, so the
// comparison fails with the key's name in the message and the remaining checks still run.
std::string Field(const json_check::Value &object, std::string_view key) {
    const json_check::Value *value = object.Find(key);
    return value ? value->text : "<missing " + std::string(key) + ">";
}

// The keys of an accepted input when no extra output is asked for. Cases with --extended, --lanes,
// --convert, --fop or --compare append their own keys to a copy of this list.
const std::vector<std::string> kKeyOrder{"input", "integer",  "double",   "hex",    "binary",
                                         "sign",  "exponent", "fraction", "addend", "flags"};
// The keys of a refused input whose text is echoed whole. An input over the length limit has
// "length" between the two.
const std::vector<std::string> kRefusedKeys{"input", "error"};

// The four flags of a JSON object as a string "CF OF ZF SF", e.g. "0010".
std::string FlagDigits(const json_check::Value &object) {
    const json_check::Value *flags = object.Find("flags");
    if (!flags)
        return "<missing flags>";
    // The order is checked here because the digits carry no names: "1010" means CF and ZF set only
    // while the members come as CF, OF, ZF, SF.
    EXPECT_EQ(Keys(*flags), (std::vector<std::string>{"CF", "OF", "ZF", "SF"}));
    std::string digits;
    for (const auto &[name, value] : flags->members)
        digits += value.text;
    return digits;
}

// The sixty-four binary digits that sixteen hex digits stand for.
std::string BitsOfHex(std::string_view hex) {
    std::string bits;
    for (const char c : hex) {
        // Takes upper-case digits only, as the program writes them: 'D' is 68 - 65 + 10 = 13,
        // which the inner loop writes as 1101, highest bit first.
        const int nibble = c <= '9' ? c - '0' : c - 'A' + 10;
        for (int bit = 3; bit >= 0; --bit)
            bits += (nibble >> bit & 1) ? '1' : '0';
    }
    return bits;
}

// Fills the digits from the last to the first, taking the low four bits each time, and so always
// gives sixteen digits with leading zeros: 0x2A ends in "2A" after fourteen zeros. Upper case
// matches the program's "hex" member and what BitsOfHex takes.
std::string HexOf(std::uint64_t pattern) {
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, pattern >>= 4)
        hex[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[pattern & 15];
    return hex;
}

// ---------------------------------------------------------------------------------------

TEST(Json, LineHasTheKeysInOrderWithTheirSpacing) {
    // Compares raw bytes rather than parsed JSON, since spaces, key order and the kind of each
    // value are lost to a reader of the parsed form. The flags are numbers while the other values
    // are strings, and ZF is 1 because 0 + 0 is 0.
    const Result run = RunCli({"--format", "json", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"input\": \"0\", \"integer\": \"0\", \"double\": \"0\", "
                       "\"hex\": \"0000000000000000\", \"binary\": \"" +
                           std::string(64, '0') +
                           "\", \"sign\": \"0\", \"exponent\": \"2^-1023\", "
                           "\"fraction\": \"1.0\", \"addend\": \"0\", "
                           "\"flags\": {\"CF\": 0, \"OF\": 0, \"ZF\": 1, \"SF\": 0}}\n");
    EXPECT_EQ(run.err, "");
}

// One input and the texts expected for it. The field real stands for the key "double", which is a
// keyword in C++. Binary has no field because ExpectShown derives it from hex, and the addend is
// "0" throughout.
struct Shown {
    std::string input, integer, real, hex, sign, exponent, fraction;
};

// Gives all the inputs to one run and matches them to the output by position, so object i belongs
// to case i. A count that differs ends this function before anything is indexed.
void ExpectShown(const std::vector<std::string> &mode, const std::vector<Shown> &cases) {
    std::vector<std::string> args = mode;
    args.insert(args.end(), {"--format", "json"});
    for (const Shown &c : cases)
        args.push_back(c.input);
    const Result run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Shown &c = cases[i];
        const json_check::Value &o = objects[i];
        SCOPED_TRACE("input " + c.input);
        EXPECT_EQ(Keys(o), kKeyOrder);
        // The echo is the text as typed, not a cleaned form: " \t-42" keeps its space and tab
        // although it reads as -42.
        EXPECT_EQ(Field(o, "input"), c.input);
        EXPECT_EQ(Field(o, "integer"), c.integer);
        EXPECT_EQ(Field(o, "double"), c.real);
        EXPECT_EQ(Field(o, "hex"), c.hex);
        EXPECT_EQ(Field(o, "binary"), BitsOfHex(c.hex));
        EXPECT_EQ(Field(o, "sign"), c.sign);
        EXPECT_EQ(Field(o, "exponent"), c.exponent);
        EXPECT_EQ(Field(o, "fraction"), c.fraction);
        EXPECT_EQ(Field(o, "addend"), "0");
    }
}

// Without a mode the text is an integer whose 64 bits are then shown in each form. -42 is
// FFFFFFFFFFFFFFD6, whose exponent field is all ones with a fraction that is not zero, hence
// "Nan". The fraction text is the 52-bit field as a decimal integer after "1.", not a value:
// 7FEFFFFFFFFFFFFF has the field 2^52 - 1 and shows "1.4503599627370495".
TEST(Json, IntegerModeShowsEveryRepresentation) {
    ExpectShown({},
                {
                    {"0", "0", "0", "0000000000000000", "0", "2^-1023", "1.0"},
                    {"1", "1", "4.94065645841247E-324", "0000000000000001", "0", "2^-1023", "1.1"},
                    {"-1", "-1", "Nan", "FFFFFFFFFFFFFFFF", "1", "Hors gamme", "Not a Number"},
                    {" \t-42", "-42", "Nan", "FFFFFFFFFFFFFFD6", "1", "Hors gamme", "Not a Number"},
                    {"4607182418800017408", "4607182418800017408", "1", "3FF0000000000000", "0",
                     "2^0", "1.0"},
                    {"$3FE0000000000000", "4602678819172646912", "0.5", "3FE0000000000000", "0",
                     "2^-1", "1.0"},
                    {"$7FF0000000000000", "9218868437227405312", "+Inf", "7FF0000000000000", "0",
                     "Hors gamme", "+ oo"},
                    {"0x7FEFFFFFFFFFFFFF", "9218868437227405311", "1.79769313486232E308",
                     "7FEFFFFFFFFFFFFF", "0", "2^1023", "1.4503599627370495"},
                    // The window's integer entry cannot take this value; the command line can.
                    {"-9223372036854775808", "-9223372036854775808", "0", "8000000000000000", "1",
                     "2^-1023", "1.0"},
                    {"-$8000000000000000", "-9223372036854775808", "0", "8000000000000000", "1",
                     "2^-1023", "1.0"},
                });
}

// The same output reached from a real number, so "integer" is the pattern and not the rounded
// value. For 1.5 the fraction field is 2^51, shown as "1.2251799813685248". The row for -0 shows
// "0" as its double, and only the sign, hex, binary and integer tell it from zero.
TEST(Json, DoubleModeShowsEveryRepresentation) {
    ExpectShown(
        {"--double"},
        {
            {"1", "4607182418800017408", "1", "3FF0000000000000", "0", "2^0", "1.0"},
            {"-0", "-9223372036854775808", "0", "8000000000000000", "1", "2^-1023", "1.0"},
            {"1.5", "4609434218613702656", "1.5", "3FF8000000000000", "0", "2^0",
             "1.2251799813685248"},
            {".5", "4602678819172646912", "0.5", "3FE0000000000000", "0", "2^-1", "1.0"},
            {"1E3", "4652007308841189376", "1000", "408F400000000000", "0", "2^9",
             "1.4292493394837504"},
            {"0.1", "4591870180066957722", "0.1", "3FB999999999999A", "0", "2^-4",
             "1.2702159776422298"},
            {"-inf", "-4503599627370496", "-Inf", "FFF0000000000000", "1", "Hors gamme", "- oo"},
            {"\t1.5", "4609434218613702656", "1.5", "3FF8000000000000", "0", "2^0",
             "1.2251799813685248"},
        });
}

// The window's "Tout, en texte" and "Tout, en JSON" copy what the tool writes for "$" and
// the hex digits with --extended and --add, byte for byte.
TEST(Record, TheWindowCopiesWhatTheToolWrites) {
    // A fixed seed gives the same patterns on every run, so a failure can be repeated. The list
    // starts with the edges: both zeros, 0.1, infinity, two not-a-numbers and the smallest
    // subnormal.
    std::mt19937_64 random(0xC0B1);
    std::vector<std::uint64_t> patterns{0,
                                        0x8000000000000000,
                                        0x3FB999999999999A,
                                        0x7FF0000000000000,
                                        0xFFF8000000000000,
                                        0x0000000000000001,
                                        0xFFFFFFFFFFFFFFFF};
    for (int i = 0; i < 50; ++i)
        patterns.push_back(random());
    // The two ends of the signed range and -1 bring carries and signed overflow into the flags.
    // Each addend costs two runs over all the patterns, one for each format.
    for (const std::int64_t addend : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
        std::vector<std::string> args{"--extended", "--add", std::to_string(addend)};
        std::string json, text;
        for (const std::uint64_t pattern : patterns) {
            args.push_back("$" + HexOf(pattern));
            // JSON records are joined with nothing between them, so each must bring its own line
            // feed to match the program's lines. Text records get one extra line feed between
            // them, which is the blank line between blocks, with none after the last.
            json += views::RecordJson(pattern, addend);
            text += (text.empty() ? "" : "\n") + views::RecordText(pattern, addend);
        }
        const Result block = RunCli(args);
        EXPECT_EQ(block.status, 0);
        EXPECT_EQ(block.out, text);
        // The options come after the inputs here, and the comparison holds only if they still
        // apply to every input.
        args.insert(args.end(), {"--format", "json"});
        const Result lines = RunCli(args);
        EXPECT_EQ(lines.status, 0);
        EXPECT_EQ(lines.out, json);
    }
}

// --auto takes each form as it is copied; a refusal says why, and the run goes on.
TEST(Auto, ReadsEveryFormAndSaysWhyItRefuses) {
    struct Case {
        std::string input;
        std::string hex;   // empty when refused
        std::string error; // the refusal's message
    };
    // The accepted rows reach a few patterns by many routes: bytes in memory order, "9a 99 ... b9
    // 3f", lowest first, give the same 3FB999999999999A as the hex, the hex float and 0.1. Both -1
    // and 18446744073709551615 give all ones, since the accepted integers run from the lowest
    // signed value to the highest unsigned one.
    const std::vector<Case> cases{
        {"$3FB999999999999A", "3FB999999999999A", ""},
        {"0x3fb9_9999_9999_999aULL", "3FB999999999999A", ""},
        {"3FB9 9999 9999 999A", "3FB999999999999A", ""},
        {"9a 99 99 99 99 99 b9 3f", "3FB999999999999A", ""},
        {"0b101", "0000000000000005", ""},
        {"0x1.999999999999ap-4", "3FB999999999999A", ""},
        {"-1", "FFFFFFFFFFFFFFFF", ""},
        {"-0", "8000000000000000", ""}, // no integer has a negative zero: the double's
        {"18446744073709551615", "FFFFFFFFFFFFFFFF", ""},
        {"0.1", "3FB999999999999A", ""},
        {"-INF", "FFF0000000000000", ""},
        {"nan", "7FF8000000000000", ""},
        {"0x7ffe5fa0:\t0x3fb999999999999a", "3FB999999999999A", ""},
        {"", "", "empty"},
        {"-0x2A", "", "a sign before hex or binary digits"},
        {"0x2G", "", "not a hex digit"},
        {"0x1_0000_0000_0000_0000", "", "more than 64 bits"},
        {"deadbeef", "", "hex digits without a prefix must be sixteen"},
        {"18446744073709551616", "", "an integer outside -2^63 to 2^64 - 1"},
        {"0x1.8", "", "not a hex float (0x1.8p-3)"},
        {"hello", "", "neither a pattern nor a number"},
    };
    // The texts go in as lines rather than arguments, so case i is line i + 1 in the messages, and
    // the empty text is simply a blank line.
    std::string input;
    for (const Case &c : cases)
        input += c.input + "\n";
    const Result run = RunCli({"--auto", "--format", "json"}, {.input = input});
    EXPECT_EQ(run.status, 1);
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), cases.size());
    std::string messages;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(Field(objects[i], "input"), c.input);
        if (c.hex.empty()) {
            EXPECT_EQ(Field(objects[i], "error"), c.error) << c.input;
            // The refused texts are plain printable characters, so they stand in the message
            // unescaped. The messages are gathered in input order and compared as a whole, which
            // also catches an extra message for an accepted line.
            messages += "quadra-cli: line " + std::to_string(i + 1) + ": \"" + c.input +
                        "\": " + c.error + "\n";
        } else {
            EXPECT_EQ(Field(objects[i], "hex"), c.hex) << c.input;
        }
    }
    EXPECT_EQ(run.err, messages);
}

// The last of --int, --double and --auto decides.
TEST(Auto, LastModeWins) {
    // 0.5 is not an integer, so with --int deciding there is no block at all, while with --auto
    // deciding the second line of the block shows it as a double. One text thus tells the two
    // modes apart.
    EXPECT_EQ(Lines(RunCli({"--auto", "--int", "0.5"}).out).size(), 0u);
    EXPECT_EQ(Lines(RunCli({"--int", "--auto", "0.5"}).out)[1], "Double     0.5");
}

// CF is the carry of the unsigned sum and OF the overflow of the signed one. For 5 + -3 the addend
// is 2^64 - 3 as a pattern, so the sum passes 2^64 and leaves 2: the carry is set and nothing
// else, "1000". For 2^63 - 1 plus 1 the sign changes without a carry, "0101".
TEST(Json, FlagsAreThoseOfValuePlusAddend) {
    struct Case {
        // The echo is the addend in signed decimal whatever its spelling, so "$FFFFFFFFFFFFFFFF"
        // comes back as "-1".
        std::string value, addend, echo, flags; // flags as CF OF ZF SF
    };
    const Case cases[] = {
        {"0", "0", "0", "0010"},
        {"-1", "1", "1", "1010"},                     // carry into zero
        {"9223372036854775807", "1", "1", "0101"},    // signed overflow
        {"-9223372036854775808", "-1", "-1", "1100"}, // both
        {"5", "-3", "-3", "1000"},
        {"-1", "0", "0", "0001"},
        {"1", "$FFFFFFFFFFFFFFFF", "-1", "1010"}, // addend read like an entry
        {"0", "-9223372036854775808", "-9223372036854775808",
         "0001"}, // the window refuses this one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value + " + " + c.addend);
        const Result run = RunCli({"--format", "json", "--add", c.addend, c.value});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(Field(objects[0], "addend"), c.echo);
        EXPECT_EQ(FlagDigits(objects[0]), c.flags);
    }
    // The "=" spelling of an option reads the same.
    const auto objects = JsonLines(RunCli({"--format=json", "--add=-3", "5"}).out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(FlagDigits(objects[0]), "1000");
}

// Each input's pattern is changed before it is shown: the output is exactly what the plain
// tool shows for the changed pattern, typed as hex. Patterns are typed in hex too, so that
// every edge (-0, subnormals, infinities, not-a-numbers) is reached exactly.
TEST(Json, SwapBytesNextAndPrevChangeThePatternShown) {
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string shown; // hex of the pattern shown
    };
    // The largest count the options accept; the usage cases refuse 2^53 + 1.
    const std::string k2Pow53 = "9007199254740992";
    // The steps walk the doubles in order of value with both zeros as one point: the step up from
    // the smallest negative gives -0, and the next one goes straight to 0000000000000001.
    // Infinities hold at the ends and not-a-numbers do not move. Going down 2^53 steps from
    // pattern 5 leaves 2^53 - 5 steps below zero, which is 801FFFFFFFFFFFFB. The count "016" is
    // sixteen in decimal, not an octal number.
    const Case cases[] = {
        {{"--swap-bytes"}, "$0123456789ABCDEF", "EFCDAB8967452301"},
        {{"--swap-bytes"}, "1", "0100000000000000"},
        {{"--swap-bytes"}, "-1", "FFFFFFFFFFFFFFFF"},
        {{"--swap-bytes", "--double"}, "1", "000000000000F03F"},
        {{"--next", "1"}, "0", "0000000000000001"},
        {{"--next", "1"}, "$8000000000000000", "0000000000000001"},
        {{"--next", "1"}, "$8000000000000001", "8000000000000000"},
        {{"--next", "1"}, "$000FFFFFFFFFFFFF", "0010000000000000"},
        {{"--next", "1"}, "$7FEFFFFFFFFFFFFF", "7FF0000000000000"},
        {{"--next", "1"}, "$7FF0000000000000", "7FF0000000000000"},
        {{"--next", "1"}, "$FFF0000000000000", "FFEFFFFFFFFFFFFF"},
        {{"--next", "3"}, "$7FF8000000000000", "7FF8000000000000"},
        {{"--next", "3"}, "-1", "FFFFFFFFFFFFFFFF"},
        {{"--prev", "1"}, "0", "8000000000000001"},
        {{"--prev", "1"}, "$8000000000000000", "8000000000000001"},
        {{"--prev", "1"}, "1", "0000000000000000"},
        {{"--prev", "1"}, "$FFEFFFFFFFFFFFFF", "FFF0000000000000"},
        {{"--prev", "1"}, "$FFF0000000000000", "FFF0000000000000"},
        {{"--prev", "1"}, "$7FF0000000000000", "7FEFFFFFFFFFFFFF"},
        {{"--prev", "2"}, "$7FF0000000000001", "7FF0000000000001"},
        {{"--next", k2Pow53}, "0", "0020000000000000"},
        {{"--next", k2Pow53}, "$7FEFFFFFFFFFFFFF", "7FF0000000000000"},
        {{"--prev", k2Pow53}, "$7FF0000000000000", "7FD0000000000000"},
        {{"--prev", k2Pow53}, "$0000000000000005", "801FFFFFFFFFFFFB"},
        {{"--next", "016"}, "$3FF0000000000000", "3FF0000000000010"},
        // The bytes are reversed first, then the steps taken; the later count holds.
        {{"--swap-bytes", "--next", "5", "--next", "1"}, "$000000000000F03F", "3FF0000000000001"},
        {{"--double", "--next", "1"}, "1", "3FF0000000000001"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.options;
        // The "--" keeps an input such as "-1" from being taken for an option.
        args.insert(args.end(), {"--format", "json", "--", c.input});
        SCOPED_TRACE(args.front() + " " + c.input);
        const Result run = RunCli(args);
        // A second run shows the expected pattern without any change, so each derived text is
        // compared with the program's own output for that pattern and only the hex has to be
        // written in the table.
        const Result plain = RunCli({"--format", "json", "$" + c.shown});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto changed = JsonLines(run.out), expected = JsonLines(plain.out);
        ASSERT_EQ(changed.size(), 1u);
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(Field(changed[0], "input"), c.input);
        EXPECT_EQ(Field(changed[0], "hex"), c.shown);
        // The input differs by design, and the flags are an object whose digits are compared
        // separately below.
        for (const std::string &key : kKeyOrder)
            if (key != "input" && key != "flags") {
                EXPECT_EQ(Field(changed[0], key), Field(expected[0], key)) << key;
            }
        EXPECT_EQ(FlagDigits(changed[0]), FlagDigits(expected[0]));
    }
}

// Fixes the whole text format, with labels, column widths and the blank line that stands between
// two blocks but not after the last. Adding -1 to a pattern other than zero carries out of bit 63,
// so CF is 1 in both blocks; SF differs because the second pattern has its top bit set.
TEST(Text, BlockReadsLikeTheWindow) {
    const Result run = RunCli({"--double", "--add", "-1", "1.5", "-1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Integer    4609434218613702656\n"
              "Double     1.5\n"
              "       3F        F8        00        00        00        00        00        00\n"
              "0011 1111 1111 1000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000\n"
              "S          0\n"
              "Exposant   2^0\n"
              "Mantisse   1.2251799813685248\n"
              "+ Integer  -1\n"
              "Flags      CF = 1, OF = 0, ZF = 0, SF = 0\n"
              "\n"
              "Integer    -4616189618054758400\n"
              "Double     -1\n"
              "       BF        F0        00        00        00        00        00        00\n"
              "1011 1111 1111 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000\n"
              "S          1\n"
              "Exposant   2^0\n"
              "Mantisse   1.0\n"
              "+ Integer  -1\n"
              "Flags      CF = 1, OF = 0, ZF = 0, SF = 1\n");
    EXPECT_EQ(run.err, "");
}

// For any pattern, each byte's two hex digits stand over the last two binary digits of
// that byte, and both lines hold the pattern that was typed.
TEST(Text, HexPairsStandOverTheirBytes) {
    std::mt19937_64 random(20240611);
    std::vector<std::string> hexes;
    std::string input;
    for (int i = 0; i < 300; ++i) {
        hexes.push_back(HexOf(random()));
        input += "$" + hexes.back() + "\n";
    }
    const Result run = RunCli({}, {.input = input});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    constexpr std::size_t kBlock = 10; // nine lines and the blank line between blocks
    // 300 blocks of ten lines less the blank line that the last one lacks make 2999, so any
    // missing or extra line shows here and not as a shifted comparison further on.
    ASSERT_EQ(lines.size(), hexes.size() * kBlock - 1);
    for (std::size_t i = 0; i < hexes.size(); ++i) {
        // Within a block the hex bytes are the third line and the binary digits the fourth.
        const std::string &hex_line = lines[i * kBlock + 2];
        const std::string &binary_line = lines[i * kBlock + 3];
        SCOPED_TRACE(hexes[i]);
        // Eight groups of ten columns without the last separator make 79. The lengths are asserted
        // first because substr throws when it starts past the end of a short line.
        ASSERT_EQ(hex_line.size(), 79u);
        ASSERT_EQ(binary_line.size(), 79u);
        std::string digits_over_bytes, binary_digits;
        // Group k begins at column 10k. In the binary line it holds four digits, a space and four
        // digits; in the hex line seven spaces and two digits. Columns 7 and 8 of the group
        // therefore hold the hex pair above and the last two binary digits below.
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(binary_line.substr(10 * k + 4, 1), " ");
            EXPECT_EQ(hex_line.substr(10 * k, 7), std::string(7, ' '));
            digits_over_bytes += hex_line.substr(10 * k + 7, 2);
            binary_digits += binary_line.substr(10 * k, 4) + binary_line.substr(10 * k + 5, 4);
        }
        EXPECT_EQ(digits_over_bytes, hexes[i]);
        EXPECT_EQ(binary_digits, BitsOfHex(hexes[i]));
    }
}

// ---------------------------------------------------------------------------------------

// A reading's JSON value: its text, "null" for JSON null, or a mark of the wrong kind.
std::string Reading(const json_check::Value &object, std::string_view key) {
    const json_check::Value *value = object.Find(key);
    if (!value)
        return "<missing " + std::string(key) + ">";
    // The kind is looked at before the text because "roundtrip" is JSON null for a not-a-number
    // while the other double readings are the string "Nan", and a string that says "null" must not
    // pass for the first.
    if (value->kind == json_check::Value::Kind::Null)
        return "null";
    return value->kind == json_check::Value::Kind::String ? value->text : "<not a string>";
}

TEST(Extended, JsonAddsTheReadingsAfterTheFlags) {
    struct Case {
        // An empty exact text means that the reading is checked apart, after the loop, because it
        // is too long for the table.
        std::string input, unsigned_text, octal, hexfloat, shortest, roundtrip, exact;
    };
    // The double readings of the examples the entry reads differently from a correctly
    // rounding reader, of 0.1, of an integer past 2^53, and of the all-ones not-a-number.
    const Case cases[] = {
        {"$3FB999999999999A", "4591870180066957722", "376714631463146314632",
         "0x1.999999999999ap-4", "0.1", "0.1",
         "0.1000000000000000055511151231257827021181583404541015625"},
        {"$0F998C703E2904AA", "1124083995712750762", "76314307007612202252",
         "0x1.98c703e2904aap-774", "1.6070532632871951e-233", "1.607053263287195e-233", ""},
        {"$43B30F66110E2CB6", "4878259752419601590", "416630366302103426266",
         "0x1.30f66110e2cb6p+60", "1373428634809579008", "1373428634809579000",
         "1373428634809579008"},
        {"-1", "18446744073709551615", "1777777777777777777777", "Nan", "Nan", "null", "Nan"},
        {"$FFF8000000000000", "18444492273895866368", "1777700000000000000000", "Nan", "Nan",
         "null", "Nan"},
        {"-$8000000000000000", "9223372036854775808", "1000000000000000000000", "-0x0p+0", "-0",
         "-0", "-0"},
    };
    std::vector<std::string> args{"--extended", "--format", "json"};
    for (const Case &c : cases)
        args.push_back(c.input);
    const Result run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), std::size(cases));
    std::vector<std::string> keys = kKeyOrder;
    keys.insert(keys.end(), {"unsigned", "octal", "hexfloat", "shortest", "roundtrip", "exact"});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const json_check::Value &o = objects[i];
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Keys(o), keys);
        EXPECT_EQ(Reading(o, "unsigned"), c.unsigned_text);
        EXPECT_EQ(Reading(o, "octal"), c.octal);
        EXPECT_EQ(Reading(o, "hexfloat"), c.hexfloat);
        EXPECT_EQ(Reading(o, "shortest"), c.shortest);
        EXPECT_EQ(Reading(o, "roundtrip"), c.roundtrip);
        if (!c.exact.empty()) {
            EXPECT_EQ(Reading(o, "exact"), c.exact);
        }
    }
    // The value is 0x198C703E2904AA x 2^-826, its significand with one factor of two, so
    // 0xCC6381F148255 x 2^-825 has 825 decimal places.
    const std::string exact = Reading(objects[1], "exact");
    // Two characters for "0." and 825 decimals. The value is about 1.6 x 10^-233, so its first
    // digit that is not zero is the 233rd decimal, after 232 zeros.
    EXPECT_EQ(exact.size(), 2u + 825u);
    EXPECT_TRUE(exact.starts_with("0." + std::string(232, '0') + "16070532632871951117")) << exact;
}

TEST(Extended, RefusedInputsAndTheLinesBeforeTheReadingsStayTheSame) {
    const std::string input = "1\nabc\n-7\n";
    // The refused line stands between two accepted ones. Its object must be the same with and
    // without --extended, while the accepted lines may only grow at the end.
    const Result plain = RunCli({"--format", "json"}, {.input = input});
    const Result extended = RunCli({"--format", "json", "--extended"}, {.input = input});
    EXPECT_EQ(extended.status, 1);
    EXPECT_EQ(extended.err, plain.err);
    const std::vector<std::string> plain_lines = Lines(plain.out), lines = Lines(extended.out);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(plain_lines.size(), 3u);
    EXPECT_EQ(lines[1], plain_lines[1]);
    for (const std::size_t i : {0u, 2u}) {
        // The plain line without its closing brace starts the extended one.
        const std::string head = plain_lines[i].substr(0, plain_lines[i].size() - 1);
        EXPECT_TRUE(lines[i].starts_with(head + ", \"unsigned\": ")) << lines[i];
    }
}

TEST(Extended, TextBlockEndsWithALabelledLinePerReading) {
    const Result run = RunCli({"--extended", "--double", "-2.5", "5e-324"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 31u); // two blocks of fifteen lines and the blank line
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 15),
              (std::vector<std::string>{
                  "Flags      CF = 0, OF = 0, ZF = 0, SF = 1",
                  "Unsigned   13836183955189006336",
                  "Octal      1400040000000000000000",
                  "Hex float  -0x1.4p+1",
                  "Shortest   -2.5",
                  "Round-trip -2.5",
                  "Exact      -2.5",
              }));
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(lines[16], "Integer    1");
    EXPECT_EQ(lines[28], "Shortest   5e-324");
    // 2^-1074 = 5^1074 / 10^1074, and 5^1074 has 751 digits.
    EXPECT_EQ(lines[30], "Exact      0." + std::string(323, '0') +
                             "4940656458412465441765687928682213723650598026143247644255856825"
                             "0067550727020875186529983636163599237979656469544571773092665671"
                             "0355939796398774796010781878126300713190311404527845817167848982"
                             "1036887186360569987307230500063874091535649843873124733972731696"
                             "1514003171538539807412623856559117102665855668676818703956031062"
                             "4931945271591492455329305456544401127480129709999541931989409080"
                             "4165633245247571478690147267801593552386115501348035264934720193"
                             "7902681071074917033322268447533357208324319360923828934583680601"
                             "0601150616980975307834227731832924790498252473077637592724787465"
                             "6084778203734469699533647017972677717585125660551199131504891101"
                             "4510378627381672509558373897335989936648099411642057026370902792"
                             "42767544565229087538682506419718265533447265625");
    // A not-a-number has no round-trip text.
    const Result nan = RunCli({"--extended", "-1"});
    EXPECT_NE(Lines(nan.out).at(13).find("Round-trip none"), std::string::npos) << nan.out;
}

// ---------------------------------------------------------------------------------------

// A member of nested objects, by its keys in turn; nullptr when one is missing.
const json_check::Value *Path(const json_check::Value &object,
                              std::initializer_list<std::string_view> keys) {
    // Follows one key at each step and stops at the first that is missing, so Find is never called
    // through a null pointer. An empty list of keys gives the object itself.
    const json_check::Value *value = &object;
    for (const std::string_view key : keys)
        if (value == nullptr || (value = value->Find(key)) == nullptr)
            return nullptr;
    return value;
}

// An integer cell as the JSON has it: its text, or "null".
std::string IntegerCell(const json_check::Value &object, std::string_view row,
                        std::string_view type) {
    // The rows are languages and machines, the columns integer types. "null" and "<missing>" are
    // kept apart so that an expected null does not pass when the cell is absent.
    const json_check::Value *cell = Path(object, {"convert", "to_integer", row, type});
    if (cell == nullptr)
        return "<missing>";
    return cell->kind == json_check::Value::Kind::Null ? "null" : cell->text;
}

// A floating result as "BITS text [exceptions]".
std::string FloatResult(const json_check::Value &object,
                        std::initializer_list<std::string_view> keys) {
    const json_check::Value *result = Path(object, keys);
    // The keys are compared before anything is read, which makes the Find calls below sure to give
    // a member.
    if (result == nullptr ||
        Keys(*result) != std::vector<std::string>{"bits", "text", "exceptions"})
        return "<not a result>";
    std::string text = result->Find("bits")->text + " " + result->Find("text")->text + " [";
    // A space goes before each name but the first, which is recognised by the bracket just
    // written. Two exceptions give "7F Nan [overflow inexact]" and none gives "[]".
    for (const json_check::Value &item : result->Find("exceptions")->items)
        text += (text.back() == '[' ? "" : " ") + item.text;
    return text + "]";
}

TEST(Convert, JsonAddsTheConversionsLast) {
    // Five inputs, each for one group of checks below: a quiet not-a-number, a number too big for
    // 32 bits, a tie in e4m3, a signalling not-a-number by its pattern, and all ones as an
    // integer. --auto is what lets all of them stand in one run.
    const Result run = RunCli({"--auto", "--convert", "--lanes", "--format", "json", "nan", "1e10",
                               "464.0", "$7FF4000000000000", "-1"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 5u);
    std::vector<std::string> keys = kKeyOrder;
    keys.insert(keys.end(), {"lanes", "convert"});
    for (const auto &o : objects) {
        EXPECT_EQ(Keys(o), keys);
        EXPECT_EQ(Keys(*o.Find("convert")),
                  (std::vector<std::string>{"to_integer", "integer_exceptions", "to_float",
                                            "from_integer"}));
        EXPECT_EQ(Keys(*Path(o, {"convert", "to_integer"})),
                  (std::vector<std::string>{"c", "x86", "arm64", "riscv", "wasm", "wasm_sat",
                                            "java", "rust", "dotnet", "js"}));
        EXPECT_EQ(Keys(*Path(o, {"convert", "to_float"})),
                  (std::vector<std::string>{"f32", "f16", "bf16", "e5m2", "e4m3", "e5m2_sat",
                                            "e4m3_sat", "f16_via_f32", "bf16_via_f32"}));
        EXPECT_EQ(Keys(*Path(o, {"convert", "to_float", "f16"})),
                  (std::vector<std::string>{"nearest", "down", "up", "zero"}));
        EXPECT_EQ(Keys(*Path(o, {"convert", "from_integer", "u64"})),
                  (std::vector<std::string>{"f64", "f32"}));
    }
    // (int)NaN on each machine and in each language.
    const json_check::Value &nan = objects[0];
    // One value, ten answers. The C row says "undefined" because the language gives such a
    // conversion no result; the others give zero, the lowest or highest value, or a trap.
    const std::pair<std::string_view, std::string> nan_i32[] = {
        {"c", "undefined"}, {"x86", "-2147483648"},
        {"arm64", "0"},     {"riscv", "2147483647"},
        {"wasm", "trap"},   {"wasm_sat", "0"},
        {"java", "0"},      {"rust", "0"},
        {"dotnet", "0"},    {"js", "0"}};
    for (const auto &[row, text] : nan_i32)
        EXPECT_EQ(IntegerCell(nan, row, "i32"), text) << row;
    EXPECT_EQ(IntegerCell(nan, "x86", "i8"), "null");
    EXPECT_EQ(IntegerCell(nan, "js", "u64"), "null");
    EXPECT_EQ(Path(nan, {"convert", "integer_exceptions", "u8"})->items.at(0).text, "invalid");

    // 10^10 fits 64 bits but not 32. The js row wraps: 10^10 - 2 x 2^32 is 1410065408. The arm64
    // row stops at the highest value. The java row goes through a 32-bit integer for i16:
    // 2147483647 has its low sixteen bits all set, which is -1.
    const json_check::Value &big = objects[1];
    EXPECT_EQ(IntegerCell(big, "x86", "i32"), "-2147483648");
    EXPECT_EQ(IntegerCell(big, "arm64", "i32"), "2147483647");
    EXPECT_EQ(IntegerCell(big, "js", "i32"), "1410065408");
    EXPECT_EQ(IntegerCell(big, "java", "i16"), "-1");
    EXPECT_EQ(IntegerCell(big, "c", "u64"), "10000000000");
    EXPECT_TRUE(Path(big, {"convert", "integer_exceptions", "i64"})->items.empty());

    // e4m3 at 464: a tie to 448 when rounding to nearest, its not-a-number when rounding up.
    const json_check::Value &tie = objects[2];
    // 448 is the largest finite value of the format and 480 would be the next step, with 464
    // halfway. Rounding to 448 stays within range and raises inexact alone; rounding up leaves the
    // range and adds overflow. The same value fits f32 exactly, so that list is empty.
    EXPECT_EQ(FloatResult(tie, {"convert", "to_float", "e4m3", "nearest"}), "7E 448 [inexact]");
    EXPECT_EQ(FloatResult(tie, {"convert", "to_float", "e4m3", "up"}), "7F Nan [overflow inexact]");
    EXPECT_EQ(FloatResult(tie, {"convert", "to_float", "e4m3_sat", "up"}),
              "7E 448 [overflow inexact]");
    EXPECT_EQ(FloatResult(tie, {"convert", "to_float", "f32", "zero"}), "43E80000 464 []");

    // A signalling not-a-number: quiet, its payload's top bits kept, invalid raised.
    const json_check::Value &snan = objects[3];
    // 7FF4000000000000 has its fraction begin with 0100; setting the quiet bit makes that 1100.
    // Cut to the ten fraction bits of f16 this gives 7F00, and to the seven of bf16 7FE0.
    EXPECT_EQ(FloatResult(snan, {"convert", "to_float", "f16", "nearest"}), "7F00 Nan [invalid]");
    EXPECT_EQ(FloatResult(snan, {"convert", "to_float", "bf16_via_f32", "down"}),
              "7FE0 Nan [invalid]");

    // The pattern as an integer: all ones is -1, or 2^64 - 1 rounded.
    const json_check::Value &ones = objects[4];
    // Read as unsigned the pattern is 2^64 - 1, which has too many digits for either format.
    // Towards zero in f32 it becomes 2^64 - 2^40, the pattern 5F7FFFFF, and upwards in f64 it
    // becomes 2^64 itself.
    EXPECT_EQ(FloatResult(ones, {"convert", "from_integer", "i64", "f64", "nearest"}),
              "BFF0000000000000 -1 []");
    EXPECT_EQ(FloatResult(ones, {"convert", "from_integer", "u64", "f32", "zero"}),
              "5F7FFFFF 1.8446743e+19 [inexact]");
    EXPECT_EQ(FloatResult(ones, {"convert", "from_integer", "u64", "f64", "up"}),
              "43F0000000000000 18446744073709551616 [inexact]");
}

// The lines before the conversions must equal those of a run without --convert, so the new lines
// are found by counting from the plain block's length. The first is the C row, the eleventh the
// exceptions, and the last the u64 to f32 row.
TEST(Convert, TextBlockEndsWithTheTabsLabelledLines) {
    const Result plain = RunCli({"--double", "1e10"});
    const Result run = RunCli({"--convert", "--double", "1e10"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> before = Lines(plain.out), lines = Lines(run.out);
    ASSERT_EQ(lines.size(), before.size() + 24); // 10 rows, exceptions, 9 formats, 4 sources
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + before.size()), before);
    const std::size_t at = before.size();
    EXPECT_EQ(lines[at], "C/C++               i8 indéfini *, i16 indéfini *, i32 indéfini *, "
                         "i64 10000000000, u8 indéfini *, u16 indéfini *, u32 indéfini *, "
                         "u64 10000000000");
    EXPECT_EQ(lines[at + 1], "x86-64              i8 —, i16 —, i32 -2147483648 *, "
                             "i64 10000000000, u8 —, u16 —, u32 4294967295 *, u64 10000000000");
    EXPECT_EQ(lines[at + 10], "Exceptions          i8 invalide, i16 invalide, i32 invalide, "
                              "i64 aucune, u8 invalide, u16 invalide, u32 invalide, u64 aucune");
    // 10^10 is beyond f16, whose largest finite value is 65504. Rounding to nearest or upwards
    // gives infinity, while downwards or towards zero stops at 65504.
    EXPECT_EQ(lines[at + 12], "f16                 Au plus près (pair) +Inf *, Vers −∞ 65504 *, "
                              "Vers +∞ +Inf *, Vers zéro 65504 *");
    EXPECT_TRUE(lines[at + 23].starts_with("uint64 → f32        Au plus près (pair) "))
        << lines[at + 23];
}

// The echoed inputs in output order. Comparing them with a list shows in one step that no input
// was lost, doubled, split or reordered.
std::vector<std::string> Inputs(const std::vector<json_check::Value> &objects) {
    std::vector<std::string> inputs;
    for (const auto &object : objects)
        inputs.push_back(Field(object, "input"));
    return inputs;
}

TEST(Stdin, EachLineIsAnInputWithoutItsEnding) {
    // Three kinds of line end in one input: LF, CRLF, and a last line that has neither and still
    // counts.
    const Result run = RunCli({"--format", "json"}, {.input = "1\n2\r\n3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Inputs(JsonLines(run.out)), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Stdin, OnlyTheCrOfACrlfEndingGoes) {
    // "6\r\r\n" loses one CR to the ending and keeps the other, "\r\n" is an empty input, and the
    // CR of "7\r" stays because no LF follows it. A CR inside a line does not split it. All four
    // texts are refused as integers, hence status 1.
    const Result run = RunCli({"--format", "json"}, {.input = "4\r5\n6\r\r\n\r\n7\r"});
    EXPECT_EQ(run.status, 1);
    const auto objects = JsonLines(run.out);
    EXPECT_EQ(Inputs(objects), (std::vector<std::string>{"4\r5", "6\r", "", "7\r"}));
    for (const auto &object : objects)
        EXPECT_EQ(Keys(object), kRefusedKeys);
}

// No line at all differs from an empty line: a lone "\n" would be one refused input with status 1.
TEST(Stdin, NoInputAtAllIsNoOutputAndSuccess) {
    for (const char *format : {"text", "json"}) {
        const Result run = RunCli({"--format", format}, {.input = ""});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

TEST(Refusal, RunGoesOnAndNothingAfterIsLost) {
    // Six lines, of which the second, the empty third and the fifth are refused; the last has no
    // line feed. The object indexes 1, 2 and 4 used below are those lines counted from zero.
    const std::string input = "1\nabc\n\n2\n1e3\n3";
    {
        const Result run = RunCli({"--format", "json"}, {.input = input});
        EXPECT_EQ(run.status, 1);
        const auto objects = JsonLines(run.out);
        EXPECT_EQ(Inputs(objects), (std::vector<std::string>{"1", "abc", "", "2", "1e3", "3"}));
        ASSERT_EQ(objects.size(), 6u);
        for (std::size_t i : {1, 2, 4}) {
            EXPECT_EQ(Keys(objects[i]), kRefusedKeys);
            EXPECT_EQ(Field(objects[i], "error"), "not a 64-bit integer");
        }
        EXPECT_EQ(Field(objects[5], "integer"), "3");
        EXPECT_EQ(run.err, "quadra-cli: line 2: \"abc\": not a 64-bit integer\n"
                           "quadra-cli: line 3: \"\": not a 64-bit integer\n"
                           "quadra-cli: line 5: \"1e3\": not a 64-bit integer\n");
    }
    {
        const Result run = RunCli({}, {.input = input});
        EXPECT_EQ(run.status, 1);
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 29u); // three blocks
        EXPECT_EQ(lines[0], "Integer    1");
        EXPECT_EQ(lines[10], "Integer    2");
        EXPECT_EQ(lines[20], "Integer    3");
    }
    {
        // Messages and output sent to one file keep the order of the inputs.
        const Result run = RunCli({"--format", "json"}, {.input = "1\nx\n2\n", .merge_err = true});
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], "{\"input\": \"x\", \"error\": \"not a 64-bit integer\"}");
        EXPECT_EQ(lines[2], "quadra-cli: line 2: \"x\": not a 64-bit integer");
    }
}

// Inputs given as arguments have no line, so their messages start with the text itself. The two
// accepted numbers around the refused ones make two blocks of nine lines and one blank line.
TEST(Refusal, ArgumentsAreNamedWithoutLineNumbers) {
    const Result run = RunCli({"--double", "1", "Nan", "1 000", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quadra-cli: \"Nan\": reads as a not-a-number, which is refused\n"
                       "quadra-cli: \"1 000\": not a real number\n");
    EXPECT_EQ(Lines(run.out).size(), 19u); // two blocks
}

// ---------------------------------------------------------------------------------------

TEST(Usage, ErrorsStopBeforeAnyInputWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Rows with "1" before the faulty option show that all the arguments are checked before the
    // first input is answered. The counts reach 2^53 + 1, one past the limit, and 2^64 + 1, which
    // would pass for 1 if it wrapped in 64 bits.
    const Case cases[] = {
        {{"1", "--bogus"}, "quadra-cli: unknown option \"--bogus\"\n"},
        {{"1", "--add"}, "quadra-cli: --add needs an INTEGER\n"},
        {{"--add", "1x", "1"}, "quadra-cli: --add: \"1x\" is not a 64-bit integer\n"},
        {{"--add", "", "1"}, "quadra-cli: --add: \"\" is not a 64-bit integer\n"},
        {{"--format", "xml", "1"}, "quadra-cli: --format: \"xml\" is neither text nor json\n"},
        {{"1", "--format"}, "quadra-cli: --format needs text or json\n"},
        {{"--int=1", "1"}, "quadra-cli: option \"--int\" takes no value\n"},
        {{"--swap-bytes=1", "1"}, "quadra-cli: option \"--swap-bytes\" takes no value\n"},
        {{"1", "--next"}, "quadra-cli: --next needs a count N\n"},
        {{"--next", "0", "1"}, "quadra-cli: --next: \"0\" is not a count from 1 to 2^53\n"},
        {{"--prev=-1", "1"}, "quadra-cli: --prev: \"-1\" is not a count from 1 to 2^53\n"},
        {{"--prev", "9007199254740993", "1"},
         "quadra-cli: --prev: \"9007199254740993\" is not a count from 1 to 2^53\n"},
        {{"--next", "1.5", "1"}, "quadra-cli: --next: \"1.5\" is not a count from 1 to 2^53\n"},
        // A count is decimal digits alone, not the integer syntax.
        {{"--next", "$10", "1"}, "quadra-cli: --next: \"$10\" is not a count from 1 to 2^53\n"},
        {{"--prev=&7", "1"}, "quadra-cli: --prev: \"&7\" is not a count from 1 to 2^53\n"},
        {{"--next", " 1", "1"}, "quadra-cli: --next: \" 1\" is not a count from 1 to 2^53\n"},
        {{"--next", "1 ", "1"}, "quadra-cli: --next: \"1 \" is not a count from 1 to 2^53\n"},
        {{"--next", "+1", "1"}, "quadra-cli: --next: \"+1\" is not a count from 1 to 2^53\n"},
        {{"--next=", "1"}, "quadra-cli: --next: \"\" is not a count from 1 to 2^53\n"},
        {{"--prev", "%1", "1"}, "quadra-cli: --prev: \"%1\" is not a count from 1 to 2^53\n"},
        {{"--next", "18446744073709551617", "1"},
         "quadra-cli: --next: \"18446744073709551617\" is not a count from 1 to 2^53\n"},
        {{"--prev", "9007199254740992000", "1"},
         "quadra-cli: --prev: \"9007199254740992000\" is not a count from 1 to 2^53\n"},
        {{"--next", "99999999999999999999999", "1"},
         "quadra-cli: --next: \"99999999999999999999999\" is not a count from 1 to 2^53\n"},
        {{"--next", "1", "--prev", "1", "1"},
         "quadra-cli: --next and --prev cannot be given together\n"},
        {{"--prev=2", "--next=2", "1"}, "quadra-cli: --next and --prev cannot be given together\n"},
    };
    // Each message ends with its own line feed, so the usage line must follow directly on the next
    // one.
    for (const Case &c : cases)
        ExpectUsageError(c.args, c.message + kUsageLine);
}

TEST(Usage, HelpAndVersion) {
    // --help comes before an unknown option and still ends with status 0, so it takes effect
    // without the rest being checked.
    const Result help = RunCli({"--help", "--bogus"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(
        "Usage: quadra-cli [--int | --double | --auto] [--add INTEGER] [--format text|json]\n"
        "                  [--extended] [--swap-bytes] [--next N | --prev N] [TEXT ...]\n"));
    EXPECT_NE(
        help.out.find("\n                  [--fop OP [--with B] [--with2 C] [--rounding MODE]] "
                      "[--compare B]\n"),
        std::string::npos);
    // Each name carries the character that follows it and is looked for at the start of an
    // indented line, so a mention inside a sentence or the usage line does not count.
    for (const char *option :
         {"--swap-bytes ", "--next N ", "--prev N ", "--with B ", "--with2 C ", "--compare B ",
          "--fop add|sub|mul|div|sqrt|fma\n", "--rounding nearest|down|up|zero\n"})
        EXPECT_NE(help.out.find("\n  "s + option), std::string::npos) << option;
    // Every limit is stated, and what a closed pipe does.
    for (const char *limit : {"255 bytes", "(1048576 bytes)", "NUL byte", "SIGPIPE", "not both"})
        EXPECT_NE(help.out.find(limit), std::string::npos) << limit;
    EXPECT_EQ(RunCli({"-h"}).out, help.out);
    const Result version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quadra-cli " QUADRA_VERSION "\n");
}

TEST(Usage, InputsThatLookLikeOptions) {
    // Options are long, so a minus sign starts an input; after "--" everything does.
    const Result run = RunCli({"--format", "json", "-5", "--", "--int", "-h"});
    // "--int" and "-h" come after "--" and are therefore texts to read. Neither is an integer, so
    // the run ends with status 1 instead of changing mode or printing the help.
    EXPECT_EQ(run.status, 1);
    const auto objects = JsonLines(run.out);
    EXPECT_EQ(Inputs(objects), (std::vector<std::string>{"-5", "--int", "-h"}));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(Field(objects[0], "integer"), "-5");
}

// ---------------------------------------------------------------------------------------

// Texts a terminal or a JSON parser may stumble over, each as a line of standard input.
const std::vector<std::string> kAwkward{
    "say \"hi\"",
    "back\\slash",
    "tab\there",
    "nul\0byte"s,
    "\0\0\0"s,
    "\x1b[31mred",
    "del\x7f",
    "caf\xc3\xa9",
    "\xf0\x9f\x98\x80",
    "\xc2\x9b"
    "csi",
    "\xff\xfe",
    "\xe2\x82",
    "\xc0\xaf",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\xc3\xa9\xe9",
    "\x80",
    "\\u00e9",
    "\f\b\v",
    // Overlong forms (of U+0000, U+07FF and U+FFFF) and the C1 control U+009F.
    "\xe0\x80\x80",
    "\xe0\x9f\xbf",
    "\xf0\x8f\xbf\xbf",
    "\xc2\x9f",
};

TEST(Json, AwkwardInputsStayValidAndGiveTheirBytesBack) {
    // All 255 byte values but LF, which would end the line. The last one is FF, so the text does
    // not end in a CR that would be taken for part of the ending.
    std::string all_bytes;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\n')
            all_bytes += static_cast<char>(byte);
    std::vector<std::string> texts = kAwkward;
    texts.push_back(all_bytes);
    std::string input;
    for (const std::string &text : texts)
        input += text + "\n";
    // The texts are refused in both modes, which sends every one of them through the echo in the
    // JSON object. Comparing the decoded echoes with the texts shows that no byte was replaced or
    // dropped.
    for (const char *mode : {"--int", "--double"}) {
        SCOPED_TRACE(mode);
        const Result run = RunCli({mode, "--format", "json"}, {.input = input});
        EXPECT_EQ(run.status, 1);
        const auto objects = JsonLines(run.out);
        EXPECT_EQ(Inputs(objects), texts);
        for (const auto &object : objects)
            EXPECT_EQ(Keys(object), kRefusedKeys);
        // No C1 control reaches the terminal raw: C2 followed by 80 .. 9F.
        for (std::size_t at = run.out.find('\xc2'); at != std::string::npos;
             at = run.out.find('\xc2', at + 1))
            EXPECT_FALSE(at + 1 < run.out.size() && (run.out[at + 1] & 0xE0) == 0x80)
                << "raw C1 control at " << at;
    }
}

// The readers end a text at a NUL byte; a line is every byte up to its ending, so a line
// that holds one is refused rather than read in part.
TEST(Refusal, InputsHoldingANulByte) {
    struct Case {
        std::string line;
        std::string error;
        // The text as the message on standard error quotes it, with escapes, while the JSON object
        // gives the bytes back.
        std::string shown;
    };
    // Positions count from one: in "12\0ab" the NUL is byte 3. The third row is written as two
    // literals because \012 in one literal is a single octal escape, a line feed.
    const Case cases[] = {
        {"12\0ab"s, "holds a NUL byte at byte 3", "\"12\\x00ab\""},
        {"1\0"s, "holds a NUL byte at byte 2", "\"1\\x00\""},
        {"\0"
         "12"s,
         "holds a NUL byte at byte 1", "\"\\x0012\""},
        {"\0"s, "holds a NUL byte at byte 1", "\"\\x00\""},
        {"1.5\0\0"s, "holds a NUL byte at byte 4", "\"1.5\\x00\\x00\""},
        {"-7\0\r1"s, "holds a NUL byte at byte 3", "\"-7\\x00\\r1\""},
    };
    for (const char *mode : {"--int", "--double"}) {
        SCOPED_TRACE(mode);
        std::string input, err;
        std::vector<std::string> inputs;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            input += cases[i].line + "\n2\n";
            inputs.insert(inputs.end(), {cases[i].line, "2"});
            err += "quadra-cli: line " + std::to_string(2 * i + 1) + ": " + cases[i].shown + ": " +
                   cases[i].error + "\n";
        }
        const Result run = RunCli({mode, "--format", "json"}, {.input = input});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, err);
        const auto objects = JsonLines(run.out);
        EXPECT_EQ(Inputs(objects), inputs);
        ASSERT_EQ(objects.size(), 2 * std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(Keys(objects[2 * i]), kRefusedKeys);
            EXPECT_EQ(Field(objects[2 * i], "error"), cases[i].error);
            EXPECT_EQ(Field(objects[2 * i + 1], "hex").size(), 16u); // the next line is read
        }
    }
}

TEST(Refusal, MessagesCannotDriveTheTerminal) {
    std::string input;
    for (const std::string &text : kAwkward)
        input += text + "\n";
    // Checked apart from the JSON, since the messages have an escaping of their own and are what a
    // person sees on the terminal.
    std::string err = RunCli({}, {.input = input}).err;
    // Well-formed printable characters may stay; every other byte must be escaped.
    for (const std::string printable : {"caf\xc3\xa9", "\xf0\x9f\x98\x80", "\xc3\xa9"})
        for (std::size_t at; (at = err.find(printable)) != std::string::npos;)
            err.erase(at, printable.size());
    // LF is let through because it ends each message. Bytes from 80 up fail whether char is signed
    // or not: they are either below 20 hex or above 7E.
    for (const char c : err)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "raw byte " << int(c);
    // The line numbers are places in kAwkward counted from one, so an entry put in before the end
    // of that list shifts the ones after it and these checks with them.
    EXPECT_NE(err.find("line 6: \"\\x1b[31mred\""), std::string::npos) << err;
    EXPECT_NE(err.find("line 10: \"\\xc2\\x9bcsi\""), std::string::npos) << err;
    EXPECT_NE(err.find("line 11: \"\\xff\\xfe\""), std::string::npos) << err;
    EXPECT_NE(err.find("line 20: \"\\xe0\\x80\\x80\""), std::string::npos) << err;
    EXPECT_NE(err.find("line 22: \"\\xf0\\x8f\\xbf\\xbf\""), std::string::npos) << err;
    EXPECT_NE(err.find("line 23: \"\\xc2\\x9f\""), std::string::npos) << err;
}

// Whatever the bytes of a line, its output is one strict JSON object that gives them back.
TEST(Json, RandomBytesAlwaysGiveValidJson) {
    std::mt19937_64 random(7);
    // Digits and the signs of number syntax, mixed with quotes, a backslash, control bytes and
    // loose pieces of multi-byte characters.
    const std::string alphabet =
        "0123456789+-.eE$xX&% \t\r\"\\\x01\x7f\x80\xbf\xc3\xa9\xe2\xf0\xff";
    std::vector<std::string> texts;
    std::string input;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // From 0 to 23 bytes, so empty lines occur as well.
        const auto length = random() % 24;
        for (std::uint64_t j = 0; j < length; ++j) {
            // Mostly characters of number texts, so that many lines are accepted, and any
            // byte at all now and then.
            const auto pick = random();
            // The low two bits decide: three picks in four come from the alphabet and the fourth
            // is any byte, taken from bits 8 to 15. The alphabet index uses the bits above those
            // two.
            text += (pick & 3) ? alphabet[(pick >> 2) % alphabet.size()]
                               : static_cast<char>(pick >> 8 & 0xFF);
        }
        // An LF inside the text would make two lines of it and shift every comparison after it.
        std::erase(text, '\n');
        while (text.ends_with('\r')) // it would make a CRLF ending
            text.pop_back();
        texts.push_back(text);
        input += text + "\n";
    }
    for (const char *mode : {"--int", "--double"}) {
        SCOPED_TRACE(mode);
        const Result run = RunCli({mode, "--format", "json"}, {.input = input});
        const auto objects = JsonLines(run.out);
        EXPECT_EQ(Inputs(objects), texts);
        std::size_t accepted = 0;
        for (const auto &object : objects) {
            const auto keys = Keys(object);
            // Whatever the line holds, its object has one of two shapes. Which one is not
            // predicted here; the count of accepted lines is then held against the exit status.
            EXPECT_TRUE(keys == kKeyOrder || keys == kRefusedKeys) << Field(object, "input");
            accepted += keys == kKeyOrder;
        }
        // Without an accepted line only the refusals would have been tested, so this guards the
        // mix of the alphabet.
        EXPECT_GT(accepted, 0u);
        EXPECT_EQ(run.status, accepted == texts.size() ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------

TEST(Hostile, TenMegabyteLineIsRefusedAndTheRunGoesOn) {
    // Two bytes of one character and 10 x 2^20 sevens make 10485762 bytes, the length expected
    // below. The two-byte character makes the cut at 64 bytes count bytes and not characters: it
    // and 62 sevens are shown.
    const std::string huge = "\xc3\xa9" + std::string(10u << 20, '7');
    const Result run = RunCli({"--format", "json"}, {.input = "1\n" + huge + "\r\n8\n"});
    EXPECT_EQ(run.status, 1);
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(Field(objects[0], "integer"), "1");
    EXPECT_EQ(Field(objects[2], "integer"), "8");
    // The echo is cut to the first bytes, a mark, and the whole length.
    EXPECT_EQ(Keys(objects[1]), (std::vector<std::string>{"input", "length", "error"}));
    // The JSON echo ends in the three bytes of an ellipsis character, while the message on
    // standard error writes three dots after the closing quote.
    EXPECT_EQ(Field(objects[1], "input"), huge.substr(0, 64) + "\xe2\x80\xa6");
    EXPECT_EQ(Field(objects[1], "length"), "10485762");
    EXPECT_EQ(Field(objects[1], "error"), "longer than the limit of 1048576 bytes");
    EXPECT_EQ(run.err, "quadra-cli: line 2: \"\xc3\xa9" + std::string(62, '7') +
                           "\"... (10485762 bytes): longer than the limit of 1048576 bytes\n");
}

// The limit is the line's length without its ending: 1 MiB is read, a byte more is not.
TEST(Hostile, LinesAtTheLimit) {
    // The first line is exactly 2^20 bytes and has a CRLF ending, which must not count towards the
    // limit. The second has one zero more and is over it.
    const std::string longest(1u << 20, '0');
    const Result run = RunCli({"--format", "json"}, {.input = longest + "\r\n" + longest + "0\n"});
    EXPECT_EQ(run.status, 1);
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Keys(objects[0]), kRefusedKeys); // too long for the integer reader alone
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of a mebibyte each.
    EXPECT_TRUE(Field(objects[0], "input") == longest);
    EXPECT_EQ(Field(objects[1], "length"), "1048577");
}

// A line of any length costs the reader's limit, not the line: the peak resident size of a
// run over a 256 MiB line, fed through a pipe, stays a few mebibytes.
TEST(Hostile, LongLineInBoundedMemory) {
    int input[2];
    // Close-on-exec keeps the writing end out of the child. A copy of it there would hold the pipe
    // open, and the program would never see the end of its input. The duplicate made on descriptor
    // 0 does not carry the flag.
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string report = TempDir::Path() + "/peak";
    // The helper named by PEAK_RSS is started instead of the program and gets the report's path
    // followed by the command line to measure.
    char *argv[] = {const_cast<char *>(PEAK_RSS),   const_cast<char *>(report.c_str()),
                    const_cast<char *>(QUADRA_CLI), const_cast<char *>("--format"),
                    const_cast<char *>("json"),     nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, PEAK_RSS, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The test's copy of the reading end is not needed once the child has its own.
    close(input[0]);
    // One block is written 256 times, so the test itself does not hold the long line in memory
    // either.
    const std::string block(1u << 20, '5');
    bool written = true;
    // The descriptor blocks, so each write waits until the child has taken the data, and a count
    // short of the block means failure. The loop then stops rather than writing on.
    for (int i = 0; i < 256 && written; ++i)
        written = write(input[1], block.data(), block.size()) == ssize_t(block.size());
    written = written && write(input[1], "\n", 1) == 1;
    // Has to come before waitpid: the program reads until the input ends, so waiting with the pipe
    // still open would leave both sides waiting.
    close(input[1]);
    EXPECT_TRUE(written);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    long kilobytes = 0;
    int cli_status = 0;
    // The report holds the peak in kilobytes and then the program's raw wait status. Both stay 0
    // when the file cannot be read, and the checks below then fail.
    std::ifstream(report) >> kilobytes >> cli_status;
    // The line is over the limit, so the program refuses it and exits with 1. The helper's own
    // exit status was checked separately above.
    EXPECT_TRUE(WIFEXITED(cli_status) && WEXITSTATUS(cli_status) == 1) << cli_status;
    // The sanitizers' shadow memory and quarantine come on top of the program's own.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kMostKilobytes = 64 << 10;
#else
    // 8 x 1024 kilobytes, 8 MiB: a thirty-second of the line, so a program that kept the line in
    // memory could not pass.
    constexpr long kMostKilobytes = 8 << 10;
#endif
    EXPECT_GT(kilobytes, 0);
    EXPECT_LT(kilobytes, kMostKilobytes);
}

TEST(Hostile, LongLinesKeepTheirExactLength) {
    // Lengths around the sizes a reader may use for its blocks, with LF and CRLF endings
    // that may be split between two reads.
    std::vector<std::string> texts;
    std::string input;
    for (const char *ending : {"\n", "\r\n"}) {
        // The lengths sit just below, at and above multiples of 65536. With 65535 and CRLF the CR
        // is byte 65536 and the LF comes after it, so the ending falls across that boundary. The
        // single byte shifts the lines that follow it off the earlier alignment.
        for (const std::size_t length : {65534u, 65535u, 65536u, 1u, 131071u, 131072u, 262143u}) {
            texts.push_back(std::string(length, 'x'));
            input += texts.back() + ending;
        }
    }
    const Result run = RunCli({"--format", "json"}, {.input = input});
    // The texts are refused as integers but are far below the length limit, so each is echoed
    // whole, and one lost or added byte makes the lists differ.
    EXPECT_TRUE(Inputs(JsonLines(run.out)) == texts);
}

TEST(Hostile, BrokenStreamsEndTheRunWithStatusTwo) {
    // On Linux every write to /dev/full fails as if the disk were full. The output of one block is
    // short, so the program must notice the failure even when it shows only as buffered output is
    // flushed. The system's own error text follows the prefix and is not compared.
    const Result full = RunCli({"1"}, {.stdout_path = "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_TRUE(full.err.starts_with("quadra-cli: cannot write output: ")) << full.err;

    // A directory can be opened for reading, but reading from it fails, which makes an error on
    // standard input that is not an end of input.
    const Result directory = RunCli({}, {.stdin_path = "/"});
    EXPECT_EQ(directory.status, 2);
    EXPECT_TRUE(directory.err.starts_with("quadra-cli: cannot read standard input: "))
        << directory.err;
}

// A reader that goes away ends the run as it ends other filters: by SIGPIPE, or with status 2
// and a message where the signal is ignored.
TEST(Hostile, ClosedPipeEndsTheRun) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        int output[2];
        ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
        // The reading end is closed before the program starts, so its first write already meets a
        // pipe without a reader and the outcome does not depend on timing.
        close(output[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, (TempDir::Path() + "/err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The ignored disposition is inherited; a default one is set as such.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
        // With the flags at 0 the signal set prepared above has no effect and the child inherits
        // the disposition of the test process.
        posix_spawnattr_setflags(&attributes, ignored ? 0 : POSIX_SPAWN_SETSIGDEF);
        // The child inherits an ignored signal through exec, so the test process itself takes the
        // wanted disposition for the length of the spawn and returns to the earlier one right
        // after it.
        const auto previous = std::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
        char *argv[] = {const_cast<char *>(QUADRA_CLI), const_cast<char *>("1"), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, QUADRA_CLI, &actions, &attributes, argv, environ);
        std::signal(SIGPIPE, previous);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        // Asserted after the attributes, actions and descriptor have been released, since a failed
        // assertion leaves the test at once.
        ASSERT_EQ(spawned, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
            EXPECT_TRUE(ReadFile(TempDir::Path() + "/err")
                            .starts_with("quadra-cli: cannot write output: "));
        } else {
            // RunCli reports any death by signal as -1, so this case spawns by itself and reads
            // the raw wait status to see which signal it was.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
        }
    }
}

TEST(Terminal, EachResultIsShownBeforeTheNextInputIsRead) {
    // Standard output a terminal, standard input a pipe kept open: the block for the first
    // line must arrive while the program still waits for the second.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    // The other side of the terminal cannot be opened by name until grantpt and unlockpt have
    // succeeded on this side.
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // ptsname returns a buffer that later calls may overwrite, so the name is copied.
    const std::string device = ptsname(terminal);
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // Opened in the child. O_NOCTTY keeps the device from becoming the controlling terminal of the
    // program.
    posix_spawn_file_actions_addopen(&actions, 1, device.c_str(), O_WRONLY | O_NOCTTY, 0);
    char *argv[] = {const_cast<char *>(QUADRA_CLI), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QUADRA_CLI, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);

    // One whole line is sent and the writing end stays open, so the program cannot take the end of
    // the input as its reason to write.
    ASSERT_EQ(write(input[1], "1\n", 2), 2);
    std::string shown;
    pollfd ready{terminal, POLLIN, 0};
    // Stops once the flags line, the last of the block, has begun to arrive, or when nothing comes
    // for ten seconds. A program that holds its output back therefore fails the checks below
    // instead of hanging the test.
    while (shown.find("CF =") == std::string::npos && poll(&ready, 1, 10000) == 1) {
        char chunk[4096];
        const ssize_t got = read(terminal, chunk, sizeof chunk);
        if (got <= 0)
            break;
        shown.append(chunk, static_cast<std::size_t>(got));
    }
    // Ends the program's input, without which the waitpid below would not return.
    close(input[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    // Looks for parts of the block rather than whole lines, because a terminal by default turns
    // each line feed into CR and LF.
    EXPECT_NE(shown.find("Integer    1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CF ="), std::string::npos) << shown;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A co-process: both standard streams are pipes and the input stays open. Each answer must
// come while the program waits for the next line, not when the input ends.
TEST(Pipe, EachAnswerComesBeforeTheNextInputIsRead) {
    int input[2], output[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    char *argv[] = {const_cast<char *>(QUADRA_CLI), const_cast<char *>("--format"),
                    const_cast<char *>("json"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QUADRA_CLI, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // While the test held its own copy of the writing end, the last read would not see the end of
    // the output after the program has gone.
    close(output[1]);

    // Reads up to the end of one line, waiting at most ten seconds for it.
    std::string pending;
    // Bytes past the line feed stay in pending for the next call, as one read may bring more than
    // one line. On a timeout or the end of the output the marker holds whatever did arrive, so the
    // failure message shows it.
    const auto answer = [&]() -> std::string {
        pollfd ready{output[0], POLLIN, 0};
        while (pending.find('\n') == std::string::npos && poll(&ready, 1, 10000) == 1) {
            char chunk[4096];
            const ssize_t got = read(output[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            pending.append(chunk, static_cast<std::size_t>(got));
        }
        const std::size_t end = pending.find('\n');
        if (end == std::string::npos)
            return "<no answer: " + pending + ">";
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return line;
    };
    // Each question waits for its answer before the next is sent. The refused "x" has to be
    // answered as promptly as the numbers; its message goes to the test's own standard error,
    // which is not redirected here.
    for (const std::string question : {"42", "-7", "x", "43"}) {
        const std::string line = question + "\n";
        ASSERT_EQ(write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        const std::string reply = answer();
        EXPECT_NE(reply.find("{\"input\": \"" + question + "\""), std::string::npos) << reply;
    }
    close(input[1]);
    // With the input closed there must be no more output. The exact marker shows that nothing was
    // left over, not even part of a line.
    EXPECT_EQ(answer(), "<no answer: >");
    // The program asked for a mebibyte of pipe, where the system grants that much.
    long most = 0;
    // When the file cannot be read most stays 0 and the size is not checked.
    std::ifstream("/proc/sys/fs/pipe-max-size") >> most;
    if (most >= 1 << 20) {
        // Both ends share one buffer, so its size can be asked at the end the test still holds.
        EXPECT_EQ(fcntl(output[0], F_GETPIPE_SZ), 1 << 20);
    }
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1); // "x" was refused
}

// ---------------------------------------------------------------------------------------

TEST(Op, JsonLineEndsWithTheInstruction) {
    // In 8 bits FF + 01 + 1 is 101 hex: the result is 01 and the carry is set. The low digits give
    // F + 1 + 1, which passes 15, so AF is 1, and a result with one set bit has odd parity, so PF
    // is 0.
    const Result run = RunCli({"--format", "json", "--op", "adc", "--width", "8", "--carry-in", "1",
                               "--add", "1", "255"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The same run without --op gives the start of the expected line. Its last two characters, the
    // closing brace and the line feed, are cut off so that the "op" member can follow.
    const std::string without = RunCli({"--format", "json", "--add", "1", "255"}).out;
    ASSERT_TRUE(without.ends_with("}\n"));
    EXPECT_EQ(run.out,
              without.substr(0, without.size() - 2) +
                  ", \"op\": {\"name\": \"adc\", \"width\": 8, \"carry_in\": 1, \"count\": null, "
                  "\"a\": \"FF\", \"b\": \"01\", \"result\": \"01\", \"high\": null, "
                  "\"flags\": {\"CF\": 1, \"OF\": 0, \"ZF\": 0, \"SF\": 0, \"PF\": 0, \"AF\": 1}, "
                  "\"unchanged\": [], \"conditions\": {\"O\": false, \"NO\": true, \"B\": true, "
                  "\"AE\": false, \"E\": false, \"NE\": true, \"BE\": true, \"A\": false, "
                  "\"S\": false, \"NS\": true, \"P\": false, \"NP\": true, \"L\": false, "
                  "\"GE\": true, \"LE\": false, \"G\": true}}}\n");
}

// Take the instruction away and what is left is the output of the same run without --op, in
// both formats and with the extended readings.
bool IsInstructionLine(const std::string &line) {
    // Instruction lines are told apart by their label together with a space in column 10 and text
    // after it. "Op " also matches the "Op flags" line. JSON lines begin with a brace and so do
    // not match.
    for (const char *label :
         {"Op ", "A ", "B ", "Count ", "Result ", "High ", "Taken ", "Not taken ", "Unknown "})
        if (line.starts_with(label) && line.size() > 11 && line[10] == ' ')
            return true;
    return false;
}

TEST(Op, OutputWithoutItStaysTheSame) {
    for (const std::vector<std::string> &mode : {std::vector<std::string>{"--format", "json"},
                                                 {"--format", "json", "--extended"},
                                                 {"--format", "text"},
                                                 {"--extended"}}) {
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"--add", "-3", "5", "-1", "x", "9223372036854775807"});
        const Result plain = RunCli(args);
        // Put in front of everything else, so the added options do not disturb the order of the
        // inputs. Among those, "x" is refused and must leave the same status and message with and
        // without --op.
        args.insert(args.begin(), {"--op", "mul", "--width", "16"});
        const Result with_op = RunCli(args);
        EXPECT_EQ(with_op.status, plain.status);
        EXPECT_EQ(with_op.err, plain.err);
        std::vector<std::string> kept;
        for (std::string line : Lines(with_op.out)) {
            // Cutting at the start of the member also removes the object's closing brace, so one
            // is put back. Refused inputs have no such member and are kept as they are.
            const std::size_t op = line.find(", \"op\": {\"name\": \"mul\", \"width\": 16");
            if (op != std::string::npos && line.ends_with("}}}"))
                line = line.substr(0, op) + "}";
            if (!IsInstructionLine(line))
                kept.push_back(line);
        }
        EXPECT_EQ(kept, Lines(plain.out));
    }
}

std::string Flags(const json_check::Value &op) {
    std::string marks;
    // JSON null becomes "n", which keeps a flag without a known value apart from one that is 0.
    for (const auto &[name, value] : op.Find("flags")->members)
        marks += value.kind == json_check::Value::Kind::Null ? "n" : value.text;
    return marks;
}

std::string Joined(const json_check::Value &list) {
    std::string joined;
    for (const json_check::Value &item : list.items)
        joined += (joined.empty() ? "" : " ") + item.text;
    return joined;
}

std::string TrueConditions(const json_check::Value &op) {
    std::string names;
    // Only the value true counts. A condition that is null is left out just like one that is
    // false.
    for (const auto &[name, value] : op.Find("conditions")->members)
        if (value.text == "true")
            names += (names.empty() ? "" : " ") + name;
    return names;
}

// Rows worked by hand; flags "CF OF ZF SF PF AF" with n for null.
TEST(Op, JsonRows) {
    // Samples: cmp 3 with 5 gives -2 and a borrow. rol by 32 in 32 bits counts as 0 and changes no
    // flag. ror by 65 in 64 bits counts as 1. In 32 bits FFFFFFFF squared is FFFFFFFE00000001,
    // split into high and result. inc and neg have no second operand, so b is null. After ror ZF
    // is unknown, yet BE is true because CF alone decides it.
    const struct {
        std::vector<std::string> args;
        std::string count, a, b, result, high, flags, unchanged, taken;
    } cases[] = {
        {{"--op", "cmp", "--add", "5", "3"},
         "null",
         "0000000000000003",
         "0000000000000005",
         "FFFFFFFFFFFFFFFE",
         "null",
         "100101",
         "",
         "NO B NE BE S NP L LE"},
        {{"--op", "inc", "--width", "16", "--add", "9", "32767"},
         "null",
         "7FFF",
         "null",
         "8000",
         "null",
         "n10111",
         "CF",
         "O NE S P GE G"},
        {{"--op", "shl", "--width", "8", "--add", "9", "255"},
         "9",
         "FF",
         "09",
         "00",
         "null",
         "nn101n",
         "",
         "E BE NS P LE"},
        {{"--op", "rol", "--width", "32", "--add", "32", "1"},
         "0",
         "00000001",
         "00000020",
         "00000001",
         "null",
         "nnnnnn",
         "CF OF ZF SF PF AF",
         ""},
        {{"--op", "ror", "--width", "64", "--add", "65", "1"},
         "1",
         "0000000000000001",
         "0000000000000041",
         "8000000000000000",
         "null",
         "11nnnn",
         "ZF SF PF AF",
         "O B BE"},
        {{"--op", "mul", "--width", "32", "--add", "-1", "-1"},
         "null",
         "FFFFFFFF",
         "FFFFFFFF",
         "00000001",
         "FFFFFFFE",
         "11nnnn",
         "",
         "O B BE"},
        {{"--op", "imul", "--width", "8", "--add", "-1", "-1"},
         "null",
         "FF",
         "FF",
         "01",
         "00",
         "00nnnn",
         "",
         "NO AE"},
        {{"--op", "neg", "--width", "8", "--add", "7", "-128"},
         "null",
         "80",
         "null",
         "80",
         "null",
         "110100",
         "",
         "O B NE BE S NP GE G"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--format", "json"});
        const Result run = RunCli(args);
        SCOPED_TRACE(run.out);
        EXPECT_EQ(run.status, 0);
        const auto objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u);
        const json_check::Value *op = objects[0].Find("op");
        // Every lookup below goes through this pointer, so the test stops here when the member is
        // missing.
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(Keys(*op),
                  (std::vector<std::string>{"name", "width", "carry_in", "count", "a", "b",
                                            "result", "high", "flags", "unchanged", "conditions"}));
        const auto text = [&](std::string_view key) {
            const json_check::Value *value = op->Find(key);
            return value->kind == json_check::Value::Kind::Null ? "null" : value->text;
        };
        EXPECT_EQ(text("count"), c.count);
        EXPECT_EQ(text("a"), c.a);
        EXPECT_EQ(text("b"), c.b);
        EXPECT_EQ(text("result"), c.result);
        EXPECT_EQ(text("high"), c.high);
        // None of the instructions in the table takes a carry in.
        EXPECT_EQ(text("carry_in"), "null");
        EXPECT_EQ(Keys(*op->Find("flags")),
                  (std::vector<std::string>{"CF", "OF", "ZF", "SF", "PF", "AF"}));
        EXPECT_EQ(Flags(*op), c.flags);
        EXPECT_EQ(Joined(*op->Find("unchanged")), c.unchanged);
        EXPECT_EQ(Keys(*op->Find("conditions")),
                  (std::vector<std::string>{"O", "NO", "B", "AE", "E", "NE", "BE", "A", "S", "NS",
                                            "P", "NP", "L", "GE", "LE", "G"}));
        EXPECT_EQ(TrueConditions(*op), c.taken);
    }
}

TEST(Op, TextBlockEndsWithTheInstruction) {
    // 5 - 5 - 1 is -1, FFFF in 16 bits, with a borrow. Eight lines follow the usual nine; there is
    // no Count line, as this is not a shift.
    const Result run =
        RunCli({"--op", "sbb", "--carry-in", "1", "--width", "16", "--add", "5", "5"});
    EXPECT_EQ(run.status, 0);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()),
              (std::vector<std::string>{
                  "Op         sbb, 16 bits, carry in 1",
                  "A          $0005",
                  "B          $0005",
                  "Result     $FFFF",
                  "Op flags   CF = 1, OF = 0, ZF = 0, SF = 1, PF = 1, AF = 1",
                  "Taken      NO B NE BE S P L LE",
                  "Not taken  O AE E A NS NP GE G",
                  "Unknown    none",
              }));
    // A shift by 0 leaves all flags alone, so each is a dash and all sixteen conditions are
    // unknown. The Count line makes this block one line longer, 18 in all.
    const auto shift = Lines(RunCli({"--op", "sar", "--add", "0", "-1"}).out);
    ASSERT_EQ(shift.size(), 18u);
    EXPECT_EQ(shift[12], "Count      0");
    EXPECT_EQ(shift[14], "Op flags   CF = -, OF = -, ZF = -, SF = -, PF = -, AF = -");
    EXPECT_EQ(shift[17], "Unknown    O NO B AE E NE BE A S NS P NP L GE LE G");
}

TEST(Op, WidthIsDecimalDigits) {
    // Leading zeros, however many, leave the width as it is.
    const std::string zeros(300, '0');
    // The last width is 302 digits long. It must be read as 16, so a reader may neither stop at a
    // fixed number of digits nor treat the length as an overflow.
    for (const std::string &width : {std::string("8"), std::string("008"), zeros + "16"}) {
        SCOPED_TRACE(width);
        const Result run = RunCli({"--op", "add", "--width", width, "--add", "255", "1"});
        EXPECT_EQ(run.status, 0);
        const auto lines = Lines(run.out);
        ASSERT_GE(lines.size(), 12u);
        // The instruction is the tenth line, after the nine of the plain block. It shows the width
        // as a plain number, which std::stoi gives here by skipping the zeros.
        EXPECT_EQ(lines[9], "Op         add, " + std::to_string(std::stoi(width)) + " bits");
    }
}

TEST(Op, UsageErrors) {
    // Cutting 4294967297 to 32 bits would leave 1, so the carry too must be read whole. "01" is
    // refused there although --width takes "008": the carry is one of two exact texts.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"1", "--op"}, "quadra-cli: --op needs an instruction NAME\n"},
        {{"--op", "sal", "1"},
         "quadra-cli: --op: \"sal\" is not one of add adc sub sbb cmp and or xor test neg inc "
         "dec shl shr sar rol ror mul imul\n"},
        {{"--op=ADD", "1"}, "quadra-cli: --op: \"ADD\" is not one of"},
        {{"--op", "add", "--width", "12", "1"},
         "quadra-cli: --width: \"12\" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "--width", "$10", "1"},
         "quadra-cli: --width: \"$10\" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "1", "--width"}, "quadra-cli: --width needs 8, 16, 32 or 64\n"},
        // The whole number is read before it is compared: 2^32 + 8 and 2^64 + 8 are not 8.
        {{"--op", "add", "--width", "4294967304", "--add", "255", "1"},
         "quadra-cli: --width: \"4294967304\" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "--width=18446744073709551624", "1"},
         "quadra-cli: --width: \"18446744073709551624\" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "--width", "-8", "1"},
         "quadra-cli: --width: \"-8\" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "--width", "+8", "1"},
         "quadra-cli: --width: \"+8\" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "--width", "8 ", "1"},
         "quadra-cli: --width: \"8 \" is not 8, 16, 32 or 64\n"},
        {{"--op", "add", "--width", "", "1"}, "quadra-cli: --width: \"\" is not 8, 16, 32 or 64\n"},
        {{"--op", "adc", "--carry-in", "4294967297", "1"},
         "quadra-cli: --carry-in: \"4294967297\" is neither 0 nor 1\n"},
        {{"--op", "adc", "--carry-in", "01", "1"},
         "quadra-cli: --carry-in: \"01\" is neither 0 nor 1\n"},
        {{"--op", "adc", "--carry-in", "2", "1"},
         "quadra-cli: --carry-in: \"2\" is neither 0 nor 1\n"},
        {{"--width", "8", "1"}, "quadra-cli: --width and --carry-in need --op\n"},
        {{"--carry-in=1", "1"}, "quadra-cli: --width and --carry-in need --op\n"},
    };
    // Only the start of standard error is compared, which is why the row for "ADD" can stop before
    // the list of names.
    for (const auto &c : cases)
        ExpectUsageError(c.args, c.message);
}

// ---------------------------------------------------------------------------------------

const std::vector<std::string> kLaneKeys{"f32", "f16", "bf16", "e5m2", "e4m3", "i32",
                                         "u32", "i16", "u16",  "i8",   "u8"};

// The texts of a list in order; for the lanes that is lane 0, the lowest bits, first.
std::vector<std::string> Items(const json_check::Value &list) {
    std::vector<std::string> items;
    for (const json_check::Value &item : list.items)
        items.push_back(item.text);
    return items;
}

// The integer lanes of a pattern by plain shifts and casts, lane 0 first.
std::vector<std::string> IntegerLanes(std::uint64_t pattern, const std::string &key) {
    std::vector<std::string> lanes;
    // The digits after the first letter are the lane's width in bits, so "i16" gives 16 and four
    // lanes.
    const int width = std::stoi(key.substr(1));
    for (int lane = 0; lane < 64 / width; ++lane) {
        // The shift brings the lane to the bottom, and the cast then drops the bits above it and
        // sets the sign. In BF8000003C000001 the i16 lanes are 1, 15360, 0 and -16512. The 8-bit
        // lanes are promoted to int by to_string and so come out as numbers, not characters.
        const std::uint64_t bits = pattern >> (lane * width);
        if (key == "i32")
            lanes.push_back(std::to_string(static_cast<std::int32_t>(bits)));
        else if (key == "u32")
            lanes.push_back(std::to_string(static_cast<std::uint32_t>(bits)));
        else if (key == "i16")
            lanes.push_back(std::to_string(static_cast<std::int16_t>(bits)));
        else if (key == "u16")
            lanes.push_back(std::to_string(static_cast<std::uint16_t>(bits)));
        else if (key == "i8")
            lanes.push_back(std::to_string(static_cast<std::int8_t>(bits)));
        else
            lanes.push_back(std::to_string(static_cast<std::uint8_t>(bits)));
    }
    return lanes;
}

std::uint64_t PatternOf(const json_check::Value &object) {
    // stoull throws on the marker text that Field gives for a missing member, so such an object
    // fails the test instead of passing as 0.
    return std::stoull(Field(object, "hex"), nullptr, 16);
}

TEST(Lanes, JsonEndsWithEveryLaneLaneZeroFirst) {
    const Result run = RunCli({"--format", "json", "--lanes", "$BF8000003C000001"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    std::vector<std::string> keys = kKeyOrder;
    keys.push_back("lanes");
    EXPECT_EQ(Keys(objects[0]), keys);
    const json_check::Value &lanes = *objects[0].Find("lanes");
    EXPECT_EQ(Keys(lanes), kLaneKeys);
    // 2^-7 (1 + 2^-23): seven digits are the fewest that the binary32 reader takes back.
    EXPECT_EQ(Items(*lanes.Find("f32")), (std::vector<std::string>{"0.007812501", "-1"}));
    // The lanes 0001, 3C00, 0000 and BF80 from the lowest up: the smallest subnormal in one digit,
    // then 1, 0 and -1.875. The e4m3 texts below are short in the same way: BF is -1.875, written
    // -1.9.
    EXPECT_EQ(Items(*lanes.Find("f16")), (std::vector<std::string>{"6e-08", "1", "0", "-1.875"}));
    EXPECT_EQ(Items(*lanes.Find("e4m3")),
              (std::vector<std::string>{"0.002", "0", "0", "1.5", "0", "0", "-0", "-1.9"}));
    for (const std::string key : {"i32", "u32", "i16", "u16", "i8", "u8"})
        EXPECT_EQ(Items(*lanes.Find(key)), IntegerLanes(0xBF8000003C000001, key)) << key;
}

// Random patterns: the integer lanes as plain casts give them, and each floating lane's
// text read back by --as into the same bits.
TEST(Lanes, RandomPatternsAgreeWithTheirReadingBack) {
    std::mt19937_64 rng(1717);
    std::string input;
    // Shifting by 0 to 63 bits spreads the patterns over all sizes. Unshifted ones would hardly
    // ever have high lanes of zero.
    for (int i = 0; i < 300; ++i)
        input += "$" + HexOf(rng() >> (rng() % 64)) + "\n";
    const Result run = RunCli({"--format", "json", "--lanes"}, {.input = input});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 300u);
    const std::vector<std::pair<std::string, int>> floats{
        {"f32", 32}, {"f16", 16}, {"bf16", 16}, {"e5m2", 8}, {"e4m3", 8}};
    // The lanes of one format from all the objects go back to the program in one run, so each
    // format costs one spawn rather than one per lane.
    for (const auto &[key, width] : floats) {
        std::string texts;
        std::vector<std::uint64_t> expected;
        for (const auto &object : objects) {
            const std::uint64_t pattern = PatternOf(object);
            const auto lanes = Items(*object.Find("lanes")->Find(key));
            ASSERT_EQ(lanes.size(), static_cast<std::size_t>(64 / width));
            for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
                // A not-a-number is skipped because its text says nothing about its payload, so
                // the bits could not be compared.
                if (lanes[lane] == "Nan")
                    continue;
                texts += lanes[lane] + "\n";
                // The lane's own bits moved to the bottom, which is where --as puts what it reads.
                // The mask is 2^width - 1; no width here is over 32, so the shift is well defined.
                expected.push_back(pattern >> (lane * static_cast<std::size_t>(width)) &
                                   ((std::uint64_t{1} << width) - 1));
            }
        }
        const Result back = RunCli({"--format", "json", "--as", key}, {.input = texts});
        EXPECT_EQ(back.status, 0) << back.err;
        const auto read = JsonLines(back.out);
        ASSERT_EQ(read.size(), expected.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(PatternOf(read[i]), expected[i]) << key << ' ' << Field(read[i], "input");
    }
    for (const auto &object : objects)
        for (const std::string key : {"i32", "u32", "i16", "u16", "i8", "u8"})
            EXPECT_EQ(Items(*object.Find("lanes")->Find(key)),
                      IntegerLanes(PatternOf(object), key));
}

// Binary32 1 and -1 side by side: every lane worked by hand, each right-aligned under the
// last byte it holds, the highest lane first.
TEST(Lanes, TextBlockEndsWithALinePerLaneType) {
    const Result plain = RunCli({"$3F800000BF800000", "-1"});
    const Result run = RunCli({"--lanes", "$3F800000BF800000", "-1"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out), plain_lines = Lines(plain.out);
    // Two blocks with one line for each of the eleven lane types more than in the plain output.
    ASSERT_EQ(lines.size(), plain_lines.size() + 22);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9),
              std::vector<std::string>(plain_lines.begin(), plain_lines.begin() + 9));
    // Hand values: the half 3F80 is 1.875 in f16 and 16256 as an integer, and BF80 is -16512
    // signed or 49024 unsigned. The bytes 3F and 80 are 63 and -128 as i8.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.begin() + 20),
              (std::vector<std::string>{
                  "f32                                       1                              -1",
                  "f16                   1.875               0          -1.875               0",
                  "bf16                      1               0              -1               0",
                  "e5m2            1.8      -0       0       0    -1.8      -0       0       0",
                  "e4m3            1.9      -0       0       0    -1.9      -0       0       0",
                  "i32                              1065353216                     -1082130432",
                  "u32                              1065353216                      3212836864",
                  "i16                   16256               0          -16512               0",
                  "u16                   16256               0           49024               0",
                  "i8               63    -128       0       0     -65    -128       0       0",
                  "u8               63     128       0       0     191     128       0       0",
              }));
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "Integer    -1");
}

// Many rows sit on or beside a rounding boundary. 65520 is halfway between the largest f16 and the
// next step and goes to infinity, while 65519.99 does not. 2^53 + 1 is a tie and goes to the even
// 2^53, but a digit thirty places further on lifts it to the next double, so no digit may be
// dropped. e4m3 has no infinity, and -inf gives its negative not-a-number FF.
TEST(As, ReadsIntoTheLowBitsCorrectlyRounded) {
    const struct {
        std::string format, input, hex;
    } cases[] = {
        {"f32", "0.1", "000000003DCCCCCD"},
        {"f32", "-1e39", "00000000FF800000"},
        {"f32", "nan", "000000007FC00000"},
        {"f16", "65519.99", "0000000000007BFF"},
        {"f16", "65520", "0000000000007C00"},
        {"f16", "-5.960464477539063e-8", "0000000000008001"},
        {"bf16", "-NaN", "000000000000FFC0"},
        {"bf16", "3.140625", "0000000000004049"},
        {"e5m2", "61440", "000000000000007C"},
        {"e4m3", "464", "000000000000007E"},
        {"e4m3", "464.000000000000000000000000000000000000000001", "000000000000007F"},
        {"e4m3", "-inf", "00000000000000FF"},
        {"f64", "0.1", "3FB999999999999A"},
        {"f64", "2.4703282292062328e-324", "0000000000000001"},
        {"f64", "9007199254740993", "4340000000000000"},
        {"f64", "9007199254740993.0000000000000000000000000000001", "4340000000000001"},
    };
    for (const auto &c : cases) {
        const Result run = RunCli({"--format", "json", "--as", c.format, "--", c.input});
        EXPECT_EQ(run.status, 0) << c.format << ' ' << c.input << ' ' << run.err;
        const auto objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(Field(objects[0], "hex"), c.hex) << c.format << ' ' << c.input;
    }
}

TEST(As, RefusedInputsAndUsageErrors) {
    // The accepted 1 and 2 stand around the refused texts, so the output is two blocks of nine
    // lines and a blank line. The hex form and the leading space, which the integer mode takes,
    // are refused here.
    const Result run = RunCli({"--as", "f16", "1", "0x10", " 1", "1e", "--", "--1", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quadra-cli: \"0x10\": not a decimal number, inf or nan\n"
                       "quadra-cli: \" 1\": not a decimal number, inf or nan\n"
                       "quadra-cli: \"1e\": not a decimal number, inf or nan\n"
                       "quadra-cli: \"--1\": not a decimal number, inf or nan\n");
    EXPECT_EQ(Lines(run.out).size(), 2 * 9u + 1);
    for (const auto &[args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"1", "--as"}, "quadra-cli: --as needs a FORMAT"},
             {{"--as", "F32", "1"}, "quadra-cli: --as: \"F32\" is not f32, f16, bf16"},
             {{"--lanes=1", "1"}, "quadra-cli: option \"--lanes\" takes no value"}})
        ExpectUsageError(args, message);
}

// The binary32 reader against the standard library's, on random texts through one run.
TEST(As, Binary32AgreesWithTheStandardReader) {
    std::mt19937_64 rng(3217);
    std::string input;
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < 2000; ++i) {
        // Shifting by 0 to 59 bits varies the number of digits. The text has one digit before the
        // point and an exponent from -55 to 44, a span that goes past both ends of binary32.
        const std::string digits = std::to_string(rng() >> (rng() % 60));
        const std::string text = (rng() % 2 ? "-" : "") + digits.substr(0, 1) + "." +
                                 digits.substr(1) + "e" +
                                 std::to_string(static_cast<int>(rng() % 100) - 55);
        float value = 0;
        // from_chars gives the float nearest to the text, which is what --as f32 must match bit
        // for bit.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc())
            continue; // out of range: the standard reader leaves the value
        input += text + "\n";
        // Added together with the text, so entry i of expected still belongs to line i when a text
        // has been skipped.
        expected.push_back(std::bit_cast<std::uint32_t>(value));
    }
    const Result run = RunCli({"--format", "json", "--as", "f32"}, {.input = input});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), expected.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(PatternOf(objects[i]), expected[i]) << Field(objects[i], "input");
}

} // namespace

// ---------------------------------------------------------------------------------------

// The members of a nested object as "key=value" texts, a list as its items joined by "+",
// null as "null".
std::vector<std::string> Members(const json_check::Value &object, std::string_view key) {
    // One vector of short texts lets a case compare names, order, null and lists in a single
    // check, and a failure prints the whole object. A missing object gives one marker entry.
    std::vector<std::string> members;
    const json_check::Value *nested = object.Find(key);
    if (!nested)
        return {"<missing " + std::string(key) + ">"};
    for (const auto &[name, value] : nested->members) {
        std::string text = value.text;
        if (value.kind == json_check::Value::Kind::Null)
            text = "null";
        // An empty list adds nothing and gives "exceptions=", which differs from the "=null" of a
        // value that is absent.
        if (value.kind == json_check::Value::Kind::Array)
            for (std::size_t i = 0; i < value.items.size(); ++i)
                text += (i == 0 ? "" : "+") + value.items[i].text;
        members.push_back(name + "=" + text);
    }
    return members;
}

TEST(FloatOperation, JsonGivesResultExceptionsExactAndError) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> fop;
    };
    // The error is the result less the exact value in units of the last place: 0.1 + 0.2 gives 0.5
    // to nearest and -0.5 downwards. 1/3 has no finite decimal text, so exact is null while the
    // error is still known. Twice the largest double rounded down stays there, about 2^53 units
    // short. 1.5 x 2 - 3 is exactly zero, which is negative only when rounding down.
    const Case cases[] = {
        {{"--double", "--fop", "add", "--with", "0.2"},
         "0.1",
         {"name=add", "rounding=nearest", "a=3FB999999999999A", "b=3FC999999999999A", "c=null",
          "result=3FD3333333333334", "exceptions=inexact",
          "exact=0.3000000000000000166533453693773481063544750213623046875", "error_ulps=0.5"}},
        {{"--double", "--fop", "add", "--with", "0.2", "--rounding", "down"},
         "0.1",
         {"name=add", "rounding=down", "a=3FB999999999999A", "b=3FC999999999999A", "c=null",
          "result=3FD3333333333333", "exceptions=inexact",
          "exact=0.3000000000000000166533453693773481063544750213623046875", "error_ulps=-0.5"}},
        {{"--double", "--fop", "div", "--with", "3", "--rounding", "up"},
         "1",
         {"name=div", "rounding=up", "a=3FF0000000000000", "b=4008000000000000", "c=null",
          "result=3FD5555555555556", "exceptions=inexact", "exact=null", "error_ulps=0.666667"}},
        {{"--double", "--fop", "div", "--with", "0", "--rounding", "zero"},
         "-1",
         {"name=div", "rounding=zero", "a=BFF0000000000000", "b=0000000000000000", "c=null",
          "result=FFF0000000000000", "exceptions=divbyzero", "exact=null", "error_ulps=null"}},
        {{"--double", "--fop", "sqrt"},
         "-1",
         {"name=sqrt", "rounding=nearest", "a=BFF0000000000000", "b=null", "c=null",
          "result=FFF8000000000000", "exceptions=invalid", "exact=null", "error_ulps=null"}},
        {{"--fop", "mul", "--with", "$4000000000000000", "--rounding", "down"},
         "$7FEFFFFFFFFFFFFF",
         {"name=mul", "rounding=down", "a=7FEFFFFFFFFFFFFF", "b=4000000000000000", "c=null",
          "result=7FEFFFFFFFFFFFFF", "exceptions=overflow+inexact",
          "exact=" + std::string("359538626972463141629054847463408713596141135051689993197834"
                                 "953606314521560057077521179117265533756343080917907028764928"
                                 "468642653778928365536935093407075033972099821153102564152490"
                                 "980180778657888151737016910267884609166473806445896331617118"
                                 "664246696549595652408289446337476354361838599762500808052368"
                                 "249716736"),
          "error_ulps=-9.0072e+15"}},
        {{"--double", "--fop", "fma", "--with", "2", "--with2", "-3"},
         "1.5",
         {"name=fma", "rounding=nearest", "a=3FF8000000000000", "b=4000000000000000",
          "c=C008000000000000", "result=0000000000000000", "exceptions=", "exact=0",
          "error_ulps=0"}},
        {{"--double", "--fop", "fma", "--with", "2", "--with2", "-3", "--rounding", "down"},
         "1.5",
         {"name=fma", "rounding=down", "a=3FF8000000000000", "b=4000000000000000",
          "c=C008000000000000", "result=8000000000000000", "exceptions=", "exact=0",
          "error_ulps=0"}},
        {{"--int", "--fop", "add", "--with", "1"},
         "$7FF0000000000001",
         {"name=add", "rounding=nearest", "a=7FF0000000000001", "b=0000000000000001", "c=null",
          "result=7FF8000000000001", "exceptions=invalid", "exact=null", "error_ulps=null"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json", c.input});
        SCOPED_TRACE(c.input);
        const Result run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u);
        std::vector<std::string> keys = kKeyOrder;
        // The operation's object is the last member, after all the usual keys.
        keys.push_back("fop");
        EXPECT_EQ(Keys(objects[0]), keys);
        EXPECT_EQ(Members(objects[0], "fop"), c.fop);
    }
}

TEST(FloatOperation, CompareGivesOrderStepsXorAndHighestBit) {
    struct Case {
        // The operand b comes first in each row; a is the input, the left side of the relation.
        std::string b, a;
        std::vector<std::string> compare;
    };
    // Steps count the doubles from a to b with the two zeros as one point, so -5e-324 to 5e-324 is
    // 2. From infinity to minus infinity it is twice 7FF0000000000000, more than a signed 64-bit
    // number holds. The first difference is the highest bit set in the xor, and null when the
    // patterns are equal.
    const Case cases[] = {
        {"-0",
         "0",
         {"b=8000000000000000", "relation=equal", "steps=0", "xor=8000000000000000",
          "first_difference=63"}},
        {"5e-324",
         "-5e-324",
         {"b=0000000000000001", "relation=less", "steps=2", "xor=8000000000000000",
          "first_difference=63"}},
        {"-Inf",
         "Inf",
         {"b=FFF0000000000000", "relation=greater", "steps=-18437736874454810624",
          "xor=8000000000000000", "first_difference=63"}},
        {"1",
         "1",
         {"b=3FF0000000000000", "relation=equal", "steps=0", "xor=0000000000000000",
          "first_difference=null"}},
        {"1.0000000000000002",
         "1",
         {"b=3FF0000000000001", "relation=less", "steps=1", "xor=0000000000000001",
          "first_difference=0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a + " " + c.b);
        const Result run = RunCli({"--double", "--compare", c.b, "--format", "json", c.a});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(Keys(objects[0]).back(), "compare");
        EXPECT_EQ(Members(objects[0], "compare"), c.compare);
    }
    // A not-a-number, reachable as a pattern, is unordered with no steps; A is the double 1.
    const Result run = RunCli({"--compare", "$7FF8000000000000", "--format", "json", "1"});
    const auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(Members(objects[0], "compare"),
              (std::vector<std::string>{"b=7FF8000000000000", "relation=unordered", "steps=null",
                                        "xor=4008000000000000", "first_difference=62"}));
}

TEST(FloatOperation, ExtendedReadingsComeFirstAndTheTextBlockGainsItsLines) {
    const Result json = RunCli(
        {"--double", "--extended", "--fop", "sqrt", "--compare", "2", "--format", "json", "4"});
    const auto objects = JsonLines(json.out);
    ASSERT_EQ(objects.size(), 1u);
    const auto keys = Keys(objects[0]);
    ASSERT_GE(keys.size(), 3u);
    // "exact" is the last of the extended readings, so this shows that the two objects follow all
    // of them, with the operation first although the options could come in either order.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"exact", "fop", "compare"}));

    const Result text =
        RunCli({"--double", "--fop", "div", "--with", "3", "--compare", "0.25", "1"});
    EXPECT_EQ(text.status, 0);
    const auto lines = Lines(text.out);
    // Nine usual lines, seven for the operation and five for the comparison.
    ASSERT_EQ(lines.size(), 9u + 7u + 5u);
    // The nearest double to 1/3 lies a third of a unit below it. From 1 down to 0.25 are two
    // powers of two, 2 x 2^52 steps, which is the difference between the patterns 3FF0000000000000
    // and 3FD0000000000000.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()),
              (std::vector<std::string>{
                  "Operation  div, nearest",
                  "  A        1 ($3FF0000000000000)",
                  "  B        3 ($4008000000000000)",
                  "  Result   0.3333333333333333 ($3FD5555555555555)",
                  "  Raised   inexact",
                  "  Exact    none",
                  "  Error    -0.333333 ulps",
                  "Compare B  0.25 ($3FD0000000000000)",
                  "  Order    greater",
                  "  Steps    -9007199254740992",
                  "  Xor      0020000000000000",
                  "  Highest  bit 53",
              }));
}

// Without --int, --double, --auto or --as, --fop and --compare read the inputs and their
// operands as the Flottants tab does: a real number, or "$" and a hex pattern; and write every
// binary64 as its shortest text, "-0" for negative zero.
TEST(FloatOperation, ReadsRealsAndPatternsAsTheLaboratoryDoes) {
    const Result sum = RunCli({"--fop", "add", "--with", "0.2", "0.1"});
    EXPECT_EQ(sum.status, 0) << sum.err;
    const auto lines = Lines(sum.out);
    ASSERT_EQ(lines.size(), 9u + 7u);
    EXPECT_EQ(lines[1], "Double     0.1");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 13),
              (std::vector<std::string>{"  A        0.1 ($3FB999999999999A)",
                                        "  B        0.2 ($3FC999999999999A)",
                                        "  Result   0.30000000000000004 ($3FD3333333333334)"}));
    // Negative zero, a signalling not-a-number by its pattern, and a product that is -0.
    const Result zero = RunCli({"--fop", "mul", "--with", "-0", "--compare", "-0", "--format",
                                "json", "1", "$7FF0000000000001"});
    EXPECT_EQ(zero.status, 0) << zero.err;
    const auto objects = JsonLines(zero.out);
    ASSERT_EQ(objects.size(), 2u);
    // The entries are picked by their place in the object: 2 is a, 3 is b and 5 is the result of
    // "fop", while 0 is b of "compare".
    EXPECT_EQ(Members(objects[0], "fop")[3], "b=8000000000000000");
    EXPECT_EQ(Members(objects[0], "fop")[5], "result=8000000000000000");
    EXPECT_EQ(Members(objects[0], "compare")[0], "b=8000000000000000");
    EXPECT_EQ(Members(objects[1], "fop")[2], "a=7FF0000000000001");
    const auto product = Lines(RunCli({"--fop", "mul", "--with", "-0", "1"}).out);
    ASSERT_EQ(product.size(), 9u + 7u);
    EXPECT_EQ(product[12], "  Result   -0 ($8000000000000000)");
    // A text that is neither is refused with the reason, and the run goes on.
    const Result refused = RunCli({"--compare", "1", "abc", "2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "quadra-cli: \"abc\": not a real number, nor $ and 1 to 16 hex digits\n");
    EXPECT_EQ(Lines(refused.out)[1], "Double     2");
    // A bad operand is a usage error with status 2, as it holds for the whole run. The bad input
    // above is only a refusal with status 1.
    const Result operand = RunCli({"--fop", "add", "--with", "$12G", "1"});
    EXPECT_EQ(operand.status, 2);
    EXPECT_TRUE(operand.err.starts_with(
        "quadra-cli: --with: \"$12G\" is not a real number, nor $ and 1 to 16 hex digits\n"))
        << operand.err;
    // A mode given reads as it says: the integer 5 is a subnormal.
    const auto integer = Lines(RunCli({"--int", "--fop", "add", "--with", "1", "5"}).out);
    ASSERT_EQ(integer.size(), 9u + 7u);
    EXPECT_EQ(integer[10], "  A        2.5e-323 ($0000000000000005)");
}

TEST(FloatOperation, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The rows check which options need, exclude or depend on one another. They name no input, so
    // the line that ExpectUsageError offers on standard input would be answered if the error did
    // not come first. With --int or --double the operand is refused in the words of that mode.
    const Case cases[] = {
        {{"--fop", "add"}, "quadra-cli: --fop add needs --with B\n"},
        {{"--fop", "fma", "--with", "1"}, "quadra-cli: --fop fma needs --with2 C\n"},
        {{"--fop", "sqrt", "--with", "1"}, "quadra-cli: --fop sqrt takes no --with\n"},
        {{"--fop", "mul", "--with", "1", "--with2", "2"},
         "quadra-cli: --with2 is only for --fop fma\n"},
        {{"--fop", "pow", "--with", "1"},
         "quadra-cli: --fop: \"pow\" is not add, sub, mul, div, sqrt or fma\n"},
        {{"--fop", "add", "--with", "1", "--rounding", "even"},
         "quadra-cli: --rounding: \"even\" is not nearest, down, up or zero\n"},
        {{"--with", "1"}, "quadra-cli: --with needs --fop\n"},
        {{"--rounding", "up"}, "quadra-cli: --rounding needs --fop\n"},
        {{"--int", "--fop", "add", "--with", "1.5"},
         "quadra-cli: --with: \"1.5\" is not a 64-bit integer\n"},
        {{"--double", "--compare", "Nan"},
         "quadra-cli: --compare: \"Nan\" reads as a not-a-number, which is refused\n"},
        {{"--compare"}, "quadra-cli: --compare needs a value B\n"},
    };
    for (const Case &c : cases)
        ExpectUsageError(c.args, c.message + kUsageLine);
}
