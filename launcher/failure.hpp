#pragma once
// A failure as a value: the facility's error code plus what it was doing, worded the way the
// facility reports it ("listen tcp 127.0.0.1:0: Address already in use").

#include <boost/system/error_code.hpp>
#include <boost/system/result.hpp>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace parcelot {

struct Failure {
    std::string context;
    boost::system::error_code code;
    std::string detail; // used instead of the code's message when set

    std::string text() const {
        std::string reason = detail.empty() ? code.message() : detail;
        return context.empty() ? reason : context + ": " + reason;
    }
};

inline Failure failure(std::string context, boost::system::error_code code, std::string detail = {}) {
    return Failure{std::move(context), code, std::move(detail)};
}

inline Failure failure(std::string context, std::errc code, std::string detail = {}) {
    return Failure{std::move(context), std::make_error_code(code), std::move(detail)};
}

// result<T, Failure> calls this if value() is used on an error; we never do, so stop hard.
[[noreturn]] inline void throw_exception_from_error(const Failure&, const boost::source_location&) { std::abort(); }

template <class T> using Outcome = boost::system::result<T, Failure>;

} // namespace parcelot
