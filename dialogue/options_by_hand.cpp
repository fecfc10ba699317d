/*
 * Reads a command line in one left-to-right pass without getopt_long. Each "--" argument is cut at
 * its "=" and looked up by named_option; the first bad option, or one whose request is not trace,
 * returns at once, so later arguments go unread. An operand is only remembered, and becomes an
 * error after the loop.
 */
#include <cstddef>
#include <string_view>

#include "dialogue/options.h"

namespace sorters::detail {

namespace {

// The option `written` names, "--" and any "=..." taken off: the one it spells, else the only one
// it begins. Returns kOptionCount when it names none, or more than one.
std::size_t named_option(std::string_view written) {
    std::size_t found = kOptionCount;
    for (std::size_t k = 0; k < kOptionCount; ++k) {
        const std::string_view name = kOptions[k].name;
        if (name == written) {
            return k;
        }
        // A second match moves found to kOptionCount + 1, where further matches leave it, so a
        // third cannot pass for a unique one. The scan still goes on, since an exact name may
        // follow.
        if (name.starts_with(written)) {
            found = found == kOptionCount ? k : kOptionCount + 1;
        }
    }
    return found < kOptionCount ? found : kOptionCount;
}

}  // namespace

Parsed parse_options_by_hand(int argc, char** argv) {
    Request request = Request::dialogue;
    const char* operand = nullptr;  // the first, reported once every option is read
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument == "--") {
            if (operand == nullptr && k + 1 < argc) {
                operand = argv[k + 1];
            }
            break;
        }
        if (argument.starts_with("--")) {
            const std::string_view body = argument.substr(2);
            const std::string_view written = body.substr(0, body.find('='));
            const std::size_t option = named_option(written);
            if (option == kOptionCount) {
                return {Request::usage_error, "unrecognized option '", argument, "'"};
            }
            // The sizes differ as soon as there is an "=", so "--help=" with nothing after it is
            // refused too.
            if (written.size() < body.size()) {
                return {Request::usage_error, "option '--", kOptions[option].name,
                        "' doesn't allow an argument"};
            }
            request = kOptions[option].request;
            if (request != Request::trace) {
                return {request, {}, {}, {}};
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" fails the size test above and counts as an operand.
            return {Request::usage_error, "invalid option -- '", argument.substr(1, 1), "'"};
        } else if (operand == nullptr) {
            operand = argv[k];
        }
    }
    // Reported last, so in "x --help" the help request wins.
    if (operand != nullptr) {
        return {Request::usage_error, "extra operand '", operand, "'"};
    }
    return {request, {}, {}, {}};
}

}  // namespace sorters::detail
