#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

// A refused or failed request: the HTTP status, a short machine code and a message for the log.
// The message never carries a credential (ticket, key, device, custom or platform id).
struct ServiceError {
    int status = 500;
    std::string code;
    std::string message;

    static ServiceError BadRequest(std::string message) { return {400, "invalid_request", std::move(message)}; }
    static ServiceError Unauthorized(std::string message) { return {401, "unauthorized", std::move(message)}; }
    static ServiceError Forbidden(std::string message) { return {403, "forbidden", std::move(message)}; }
    static ServiceError NotFound(std::string code, std::string message) { return {404, std::move(code), std::move(message)}; }
    static ServiceError Conflict(std::string code, std::string message) { return {409, std::move(code), std::move(message)}; }
    static ServiceError TooLarge(std::string message) { return {413, "too_large", std::move(message)}; }
    static ServiceError TooMany(std::string message) { return {429, "too_many_requests", std::move(message)}; }
    static ServiceError Internal(std::string message) { return {500, "internal", std::move(message)}; }
    static ServiceError Unavailable(std::string message) { return {503, "unavailable", std::move(message)}; }
};

// A value or the reason there is none (a ServiceError unless the operation answers refusals in
// its own terms).
template <typename T, typename E = ServiceError>
class Result {
public:
    using Value = T;
    using Error = E;

    Result(T value) : v_(std::move(value)) {}
    Result(E error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const E& error() const { return std::get<1>(v_); }

private:
    std::variant<T, E> v_;
};

// The first refusal among several results, if any.
template <typename... Results>
std::optional<ServiceError> FirstError(const Results&... results) {
    std::optional<ServiceError> first;
    ((first || results.ok() ? void() : void(first = results.error())), ...);
    return first;
}
