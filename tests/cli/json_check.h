/*
 * Turns a JSON text into a tree of Values by recursive descent, or into nothing when the text
 * breaks a rule. Parse builds a Reader and runs Document, which reads one value and then requires
 * the end of the text. The first byte of a value picks the branch, and objects and arrays recurse
 * for what they hold. The parsing methods share one position that moves forward without
 * backtracking, so a false result from a parsing step ends the whole read and may leave
 * half-filled output behind, which Document drops.
 */
#pragma once

// A strict JSON reader for the tests (RFC 8259: no raw control characters, well-formed
// UTF-8, escapes checked, surrogates paired), kept small and apart from the program it
// checks. Objects keep their members in order, so the key order can be compared.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json_check {

// The kind tells which fields carry data: text for strings, numbers and booleans, items for
// arrays, members for objects. A null leaves them all empty.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    // The decoded bytes of a string, the text of a number, "true" or "false".
    std::string text;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    // Declared here and defaulted once Value is complete, which clang's libstdc++ needs for
    // the members' pairs.
    Value();
    Value(const Value &);
    Value(Value &&) noexcept;
    Value &operator=(const Value &);
    Value &operator=(Value &&) noexcept;
    ~Value();

    // Gives the first member of that name, so a later duplicate is reachable through members
    // alone. Null comes back for an absent key and for a value that is not an object. The pointer
    // leads into members and lasts as long as that vector is left unchanged.
    const Value *Find(std::string_view key) const {
        for (const auto &[name, value] : members)
            if (name == key)
                return &value;
        return nullptr;
    }
};

inline Value::Value() = default;
inline Value::Value(const Value &) = default;
inline Value::Value(Value &&) noexcept = default;
inline Value &Value::operator=(const Value &) = default;
inline Value &Value::operator=(Value &&) noexcept = default;
inline Value::~Value() = default;

// Escapes \u0080 .. \u00ff decode to one byte of that value instead of the character's
// UTF-8, undoing the way the program writes bytes outside well-formed UTF-8.
struct Options {
    bool latin1_escapes_are_bytes = false;
};

// Serves for one Document call, since the position is not reset between calls.
class Reader {
  public:
    Reader(std::string_view text, Options options) : text_(text), options_(options) {}

    std::optional<Value> Document() {
        Value value;
        SkipSpace();
        if (!Parse(value, 0))
            return std::nullopt;
        SkipSpace();
        if (at_ != text_.size())
            return std::nullopt;
        return value;
    }

  private:
    // The outermost value has depth 0, so 65 arrays nested in one another are accepted and a 66th
    // is refused. This bounds the recursion.
    static constexpr int kMaxDepth = 64;

    bool More() const { return at_ < text_.size(); }
    // Needs More() to hold. The cast makes bytes from 0x80 up compare as 128 to 255 even where
    // char is signed.
    unsigned char Peek() const { return static_cast<unsigned char>(text_[at_]); }
    bool Take(char c) {
        if (More() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void SkipSpace() {
        while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++at_;
    }
    // Near the end substr gives a shorter piece, which compares unequal. What follows the word is
    // left to the caller: in "truex" the x fails as neither a separator nor the end.
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // Expects white space to be skipped already and a fresh value, because strings are appended to
    // its text and null relies on the default kind.
    bool Parse(Value &value, int depth) {
        if (depth > kMaxDepth || !More())
            return false;
        switch (Peek()) {
        case '{':
            return ParseObject(value, depth);
        case '[':
            return ParseArray(value, depth);
        case '"':
            value.kind = Value::Kind::String;
            return ParseString(value.text);
        case 't':
            value.kind = Value::Kind::Bool;
            value.text = "true";
            return Word("true");
        case 'f':
            value.kind = Value::Kind::Bool;
            value.text = "false";
            return Word("false");
        case 'n':
            return Word("null");
        default:
            value.kind = Value::Kind::Number;
            return ParseNumber(value.text);
        }
    }

    bool ParseObject(Value &value, int depth) {
        value.kind = Value::Kind::Object;
        ++at_;
        SkipSpace();
        // An empty object ends here. After a comma the loop demands another key, so a trailing
        // comma is refused.
        if (Take('}'))
            return true;
        for (;;) {
            std::string key;
            Value member;
            SkipSpace();
            // ParseString steps over its first byte unchecked, so the quote has to be tested here.
            if (!More() || Peek() != '"' || !ParseString(key))
                return false;
            SkipSpace();
            if (!Take(':'))
                return false;
            SkipSpace();
            if (!Parse(member, depth + 1))
                return false;
            value.members.emplace_back(std::move(key), std::move(member));
            SkipSpace();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool ParseArray(Value &value, int depth) {
        value.kind = Value::Kind::Array;
        ++at_;
        SkipSpace();
        if (Take(']'))
            return true;
        for (;;) {
            Value item;
            SkipSpace();
            if (!Parse(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
            SkipSpace();
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool Digits() {
        const std::size_t start = at_;
        while (More() && Peek() >= '0' && Peek() <= '9')
            ++at_;
        return at_ > start;
    }

    // Keeps the number as written, without converting it, so no range or precision is lost:
    // "-0.50e+3" stays as it is.
    bool ParseNumber(std::string &out) {
        const std::size_t start = at_;
        Take('-');
        // After a leading 0 no further integer digit is taken. "01" yields "0" here, and the 1
        // left over makes the caller fail.
        if (Take('0')) {
            // no leading zeros
        } else if (!More() || Peek() < '1' || Peek() > '9' || !Digits()) {
            return false;
        }
        if (Take('.') && !Digits())
            return false;
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        out = std::string(text_.substr(start, at_ - start));
        return true;
    }

    // The lead byte takes the top bits and the following bytes six each: 0x20AC gives E2 82 AC.
    // Surrogates must be sorted out by the caller.
    static void AppendUtf8(std::string &out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Hex4(unsigned &code) {
        // The position does not pass the end of the text, so this subtraction cannot wrap.
        if (text_.size() - at_ < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            code = code * 16 + digit;
        }
        return true;
    }

    // A raw character of two to four bytes, checked against the well-formed UTF-8 table
    // (no overlong forms, no surrogates, nothing above U+10FFFF).
    bool RawUtf8(std::string &out) {
        const unsigned char lead = Peek();
        std::size_t length;
        // These bounds apply to the second byte, the one whose range depends on the lead. Later
        // bytes have 80 to BF. For E0 9F BF low is A0, so 9F is refused.
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (text_.size() - at_ < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text_[at_ + i]);
            if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
                return false;
        }
        out.append(text_.substr(at_, length));
        at_ += length;
        return true;
    }

    bool ParseString(std::string &out) {
        ++at_; // the opening quote
        for (;;) {
            if (!More())
                return false;
            const unsigned char c = Peek();
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!RawUtf8(out))
                    return false;
                // RawUtf8 has already moved past the whole character, so the step below must be
                // skipped.
                continue;
            }
            ++at_;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (!More())
                return false;
            const char e = text_[at_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code;
                if (!Hex4(code))
                    return false;
                // A low surrogate is valid only as the second half of a pair, which the next
                // branch consumes.
                if (code >= 0xDC00 && code <= 0xDFFF)
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    unsigned low;
                    if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                if (options_.latin1_escapes_are_bytes && code >= 0x80 && code <= 0xFF)
                    out += static_cast<char>(code);
                else
                    AppendUtf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
    }

    // A view, so the text must outlive the Reader. The resulting Value owns copies.
    std::string_view text_;
    Options options_;
    std::size_t at_ = 0;
};

inline std::optional<Value> Parse(std::string_view text, Options options = {}) {
    return Reader(text, options).Document();
}

} // namespace json_check
