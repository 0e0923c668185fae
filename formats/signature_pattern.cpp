#include "formats/signature_pattern.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace glib {
namespace {

// How matching a range of the pattern ended.
enum class Outcome {
    Matched,
    Partial,       // the window ended inside the range while required elements remained
    Exhausted,     // the window was used up before the first element of the sequence
    Mismatch,
    OpenStar,      // a star with its count stood at the very end of its range
    MatchedAtEnd,  // the window ended where only optional elements remained
};

bool IsMatched(Outcome outcome) {
    return outcome == Outcome::Matched || outcome == Outcome::MatchedAtEnd;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(unsigned char c) { return c >= 'a' && c <= 'z'; }
unsigned char FoldCase(unsigned char c) { return IsSmall(c) ? c - ('a' - 'A') : c; }

// Repetition counts above this behave alike: no window is that long.
constexpr int kCountLimit = 1 << 30;

class Scanner {
public:
    Scanner(std::string_view pattern, const unsigned char* data, int window)
        : pattern_(reinterpret_cast<const unsigned char*>(pattern.data())),
          length_(static_cast<int>(pattern.size())),
          data_(data),
          window_(window) {}

    bool Decide() {
        const Outcome outcome = MatchAlternatives(length_);
        return outcome == Outcome::OpenStar ||
               (outcome != Outcome::Mismatch && d_ >= window_);
    }

private:
    struct Skip {
        int position;
        bool closed;  // false when the range ended with a bracket still open
    };

    // The operand of '~' and '\'; behind the pattern stands its terminating zero.
    unsigned char Operand(int p) const { return p + 1 < length_ ? pattern_[p + 1] : 0; }

    // Steps over one element: a star with its digits and its element, a whole group,
    // an escaped byte, or a single byte ('~' counts alone).
    Skip SkipElement(int p, int end) const {
        int level = 0;
        do {
            if (p >= end) return {end, level <= 0};
            const unsigned char c = pattern_[p];
            if (c == '*') {
                ++p;
                while (p < end && IsDigit(pattern_[p])) ++p;
                // A star at the end of its group has no element; the bracket closes
                // the group.
                if (p < end && pattern_[p] != ']' && pattern_[p] != '}')
                    p = SkipElement(p, end).position;
            } else if (c == '[' || c == '{') {
                ++level;
                ++p;
            } else if (c == ']' || c == '}') {
                --level;
                ++p;
            } else if (c == '\\') {
                p += 2;
            } else {
                ++p;
            }
        } while (level > 0);
        return {p < end ? p : end, true};
    }

    // Tests one single-byte element at p against b; next receives the position behind it.
    bool TestElement(int p, unsigned char b, int& next) const {
        const unsigned char c = pattern_[p];
        next = p + 1;
        switch (c) {
            case '?': return true;
            case '#': return IsDigit(b);
            case '@': return IsCapital(FoldCase(b));
            case 'A': return IsCapital(b);
            case 'a': return IsSmall(b);
            case '~': next = p + 2; return b != Operand(p);
            case '\\': next = p + 2; return FoldCase(b) == FoldCase(Operand(p));
            default: return FoldCase(b) == FoldCase(c);
        }
    }

    // True when everything from p to the end of the sequence is optional: optional
    // groups and stars without a count.
    bool OnlyOptionalRemain(int p, int end) const {
        while (p < end && pattern_[p] != ',') {
            const bool optional =
                pattern_[p] == '[' ||
                (pattern_[p] == '*' && !(p + 1 < end && IsDigit(pattern_[p + 1])));
            if (!optional) return false;
            p = SkipElement(p, end).position;
        }
        return true;
    }

    // Moves p from the start of an alternative to the start of the next one.
    bool NextAlternative(int end) {
        while (p_ < end && pattern_[p_] != ',') p_ = SkipElement(p_, end).position;
        if (p_ >= end) return false;
        ++p_;
        return p_ < end;
    }

    Outcome MatchSequence(int end) {
        bool taken = false;
        for (;;) {
            if (d_ >= window_) {
                if (!taken) return Outcome::Exhausted;
                return OnlyOptionalRemain(p_, end) ? Outcome::MatchedAtEnd : Outcome::Partial;
            }
            if (p_ >= end || pattern_[p_] == ',') return Outcome::Matched;
            const unsigned char c = pattern_[p_];
            if (c == '{') {
                const Outcome outcome = MatchGroup(end);
                if (!IsMatched(outcome)) return outcome;
            } else if (c == '[') {
                // A failed optional group consumed nothing; matching goes on behind it.
                const Outcome outcome = MatchGroup(end);
                if (outcome == Outcome::Partial) return outcome;
            } else if (c == '*') {
                const Outcome outcome = MatchRepetition(end);
                if (!IsMatched(outcome)) return outcome;
            } else {
                int next = 0;
                if (!TestElement(p_, data_[d_], next)) return Outcome::Mismatch;
                ++d_;
                p_ = next;
            }
            taken = true;
        }
    }

    // Alternatives are tried in order; the first that matches wins, unless an earlier
    // one ran into the end of the window having read further.
    Outcome MatchAlternatives(int end) {
        const int start_p = p_;
        const int start_d = d_;
        bool have_partial = false;
        int partial_p = 0;
        int partial_d = 0;
        for (;;) {
            const int alternative_p = p_;
            const Outcome outcome = MatchSequence(end);
            if (IsMatched(outcome)) {
                if (!(have_partial && partial_d > d_)) {
                    return have_partial ? Outcome::MatchedAtEnd : outcome;
                }
            } else if (outcome == Outcome::Exhausted || outcome == Outcome::OpenStar) {
                return outcome;
            } else if (outcome == Outcome::Partial && !have_partial) {
                have_partial = true;
                partial_p = p_;
                partial_d = d_;
            }
            p_ = alternative_p;
            d_ = start_d;
            if (!NextAlternative(end)) break;
        }
        if (have_partial) {
            p_ = partial_p;
            d_ = partial_d;
            return Outcome::Partial;
        }
        p_ = start_p;
        d_ = start_d;
        return Outcome::Mismatch;
    }

    // p stands on '{' or '['.
    Outcome MatchGroup(int end) {
        const Skip group = SkipElement(p_, end);
        const int inner_end = group.closed ? group.position - 1 : group.position;
        ++p_;
        const Outcome outcome = MatchAlternatives(inner_end);
        if (outcome != Outcome::Partial) p_ = group.position;
        return outcome;
    }

    bool IsSingleByteElement(int p) const {
        const unsigned char c = pattern_[p];
        return c != '{' && c != '[' && c != '*' && c != ',';
    }

    // A repeated element that tests one byte: the outcomes of matching it time by time,
    // without the walk through alternatives for every byte.
    Outcome RepeatSingleByte(int count, int element_start, int element_end) {
        int next = 0;
        if (count > 0) {
            for (int time = 0; time < count; ++time) {
                if (d_ >= window_) return Outcome::Partial;
                if (!TestElement(element_start, data_[d_], next)) {
                    p_ = element_start;
                    return Outcome::Mismatch;
                }
                ++d_;
            }
            p_ = element_end;
            return d_ >= window_ ? Outcome::MatchedAtEnd : Outcome::Matched;
        }
        while (d_ < window_ && TestElement(element_start, data_[d_], next)) ++d_;
        p_ = element_end;
        return Outcome::MatchedAtEnd;
    }

    // p stands on '*'.
    Outcome MatchRepetition(int end) {
        ++p_;
        int count = 0;
        while (p_ < end && IsDigit(pattern_[p_])) {
            const int digit = pattern_[p_] - '0';
            count = count <= (kCountLimit - digit) / 10 ? count * 10 + digit : kCountLimit;
            ++p_;
        }
        if (p_ >= end) return Outcome::OpenStar;
        const int element_start = p_;
        const int element_end = SkipElement(p_, end).position;
        if (IsSingleByteElement(element_start)) {
            return RepeatSingleByte(count, element_start, element_end);
        }
        Outcome outcome = Outcome::Matched;
        if (count > 0) {
            for (int time = 0; time < count; ++time) {
                const int before = d_;
                p_ = element_start;
                outcome = MatchAlternatives(element_end);
                if (!IsMatched(outcome)) {
                    return outcome == Outcome::Exhausted ? Outcome::Partial : outcome;
                }
                // A time that consumed nothing repeats itself exactly.
                if (d_ == before) break;
            }
        } else {
            outcome = RepeatOpen(element_start, element_end);
        }
        p_ = element_end;
        return outcome;
    }

    // An element repeated as often as it matches. Each time starts at p = element_start
    // with nothing but the data position to go by, so a loop entered at any position it
    // once passed through ends where it ended then; with nested repetitions this keeps
    // the same bytes from being scanned again for every outer time.
    Outcome RepeatOpen(int element_start, int element_end) {
        const LoopKey key{element_start, element_end, d_};
        if (const auto known = loop_ends_.find(key); known != loop_ends_.end()) {
            d_ = known->second.d;
            return known->second.outcome;
        }
        const std::size_t first_passed = loop_starts_.size();
        Outcome outcome = Outcome::Matched;
        for (;;) {
            const int before = d_;
            loop_starts_.push_back(before);
            p_ = element_start;
            outcome = MatchAlternatives(element_end);
            if (!IsMatched(outcome) || d_ == before) break;
        }
        if (outcome == Outcome::Exhausted || outcome == Outcome::Mismatch) {
            outcome = Outcome::MatchedAtEnd;
        }
        for (std::size_t i = first_passed; i < loop_starts_.size(); ++i) {
            loop_ends_[{element_start, element_end, loop_starts_[i]}] = {outcome, d_};
        }
        loop_starts_.resize(first_passed);
        return outcome;
    }

    struct LoopKey {
        int element_start;
        int element_end;
        int d;
        bool operator==(const LoopKey&) const = default;
    };
    struct LoopKeyHash {
        std::size_t operator()(const LoopKey& key) const {
            const std::uint64_t where = (std::uint64_t(std::uint32_t(key.element_start)) << 32) |
                                        std::uint32_t(key.element_end);
            return std::hash<std::uint64_t>()(where * 0x9E3779B97F4A7C15u ^ std::uint32_t(key.d));
        }
    };
    struct LoopEnd {
        Outcome outcome;
        int d;
    };

    const unsigned char* pattern_;
    int length_;
    const unsigned char* data_;
    int window_;
    int p_ = 0;
    int d_ = 0;
    std::unordered_map<LoopKey, LoopEnd, LoopKeyHash> loop_ends_;
    std::vector<int> loop_starts_;  // the times' start positions of the open loops running
};

}  // namespace

bool IsValidSignaturePattern(std::string_view pattern) {
    if (pattern.empty()) return false;
    const std::size_t last = pattern.size() - 1;
    if (pattern[last] == '\\') return false;
    if (pattern[last] == '*' && !(last > 0 && pattern[last - 1] == '\\')) return false;
    int squares = 0;
    int braces = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        switch (pattern[i]) {
            case '\\':
            case '~': ++i; break;  // the byte behind is not counted
            case '[': ++squares; break;
            case ']': --squares; break;
            case '{': ++braces; break;
            case '}': --braces; break;
            default: break;
        }
    }
    return squares == 0 && braces == 0;
}

bool MatchSignaturePattern(std::string_view pattern, const unsigned char* data, int window) {
    if (data == nullptr || !IsValidSignaturePattern(pattern)) return false;
    return Scanner(pattern, data, window).Decide();
}

void SignaturePattern::SetPattern(const char* bytes, int length) {
    if (bytes == nullptr) {
        pattern_.clear();
    } else if (length < 0) {
        pattern_.assign(bytes);
    } else {
        pattern_.assign(bytes, static_cast<std::uint32_t>(length));
    }
    length_ = static_cast<int>(pattern_.length());
}

bool SignaturePattern::Match(const void* data, int window) {
    if (data == nullptr) return false;
    if (window == -1) window = static_cast<int>(std::strlen(static_cast<const char*>(data)));
    window_ = window;
    return MatchSignaturePattern(pattern_.view(), static_cast<const unsigned char*>(data), window_);
}

}  // namespace glib
