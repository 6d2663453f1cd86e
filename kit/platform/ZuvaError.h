#pragma once
// Base of every error the kit and the engine throw. Each error enumeration gets one class derived from
// ZuvaCodedError<Code>; its message is the localized description, made when the error is made.
#include <exception>
#include <string>
#include <utility>

namespace zuva {

class ZuvaError : public std::exception {
public:
    explicit ZuvaError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& localizedDescription() const noexcept { return message_; }

private:
    std::string message_;
};

template <typename Code>
class ZuvaCodedError : public ZuvaError {
public:
    ZuvaCodedError(Code code, std::string message) : ZuvaError(std::move(message)), code_(code) {}
    Code code() const noexcept { return code_; }

private:
    Code code_;
};

}  // namespace zuva
