#include <array>
#include <cstddef>
#include <string_view>

#include "dialogue/options.h"

#if SORTERS_HAVE_GETOPT_LONG
#include <getopt.h>
#endif

namespace sorters::detail {

#if SORTERS_HAVE_GETOPT_LONG

namespace {

// getopt_long reports kOptions[k] as kFirstOptionValue + k: above every byte, so that no short
// option can be taken for one of them.
constexpr int kFirstOptionValue = 256;

// Every byte, in order, so that the one getopt_long reports can be viewed as text: where it stood
// in argv depends on how far getopt_long had moved on.
constexpr auto kBytes = [] {
    std::array<char, 256> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = static_cast<char>(k);
    }
    return bytes;
}();

}  // namespace

Parsed parse_options(int argc, char** argv) {
    option options[kOptionCount + 1] = {};
    for (std::size_t k = 0; k < kOptionCount; ++k) {
        options[k] = {kOptions[k].name, no_argument, nullptr,
                      kFirstOptionValue + static_cast<int>(k)};
    }
    // Its own messages would start with argv[0], the path the program was started by, not its
    // name; the caller writes them. Index 0 starts a fresh scan, in glibc and in BSD's form.
    opterr = 0;
    optind = 0;
    Request request = Request::dialogue;
    for (int found = getopt_long(argc, argv, "", options, nullptr); found != -1;
         found = getopt_long(argc, argv, "", options, nullptr)) {
        if (found >= kFirstOptionValue) {
            request = kOptions[found - kFirstOptionValue].request;
            if (request != Request::trace) {
                return {request, {}, {}, {}};
            }
            continue;
        }
        // '?': getopt_long tells the cases apart by optopt.
        if (optopt >= kFirstOptionValue) {
            return {Request::usage_error, "option '--", kOptions[optopt - kFirstOptionValue].name,
                    "' doesn't allow an argument"};
        }
        if (optopt != 0) {
            const char* letter = &kBytes[static_cast<unsigned char>(optopt)];
            return {Request::usage_error, "invalid option -- '", std::string_view(letter, 1), "'"};
        }
        return {Request::usage_error, "unrecognized option '", argv[optind - 1], "'"};
    }
    if (optind < argc) {
        return {Request::usage_error, "extra operand '", argv[optind], "'"};
    }
    return {request, {}, {}, {}};
}

#else

Parsed parse_options(int argc, char** argv) {
    return parse_options_by_hand(argc, argv);
}

#endif

}  // namespace sorters::detail
