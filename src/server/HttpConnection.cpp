#include "server/HttpConnection.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <cerrno>
#include <chrono>

#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/ServiceError.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr size_t kMaxDrainedBytes = 1 << 20;  // what a refused client may still send before the close

ServiceError ErrorOfStatus(int status) {
    switch (status) {
        case 413: return ServiceError::TooLarge("the request is too large");
        case 400: return ServiceError::BadRequest("malformed HTTP request");
        case 503: return ServiceError::Unavailable("the server is stopping");
        default: return ServiceError{status, "http_error", "the request could not be served"};
    }
}

// Every X-Forwarded-For header of the request, joined in order.
template <typename Fields>
std::string ForwardedFor(const Fields& fields) {
    std::string chain;
    for (auto [it, end] = fields.equal_range("X-Forwarded-For"); it != end; ++it) {
        if (!chain.empty()) chain += ",";
        chain += std::string(it->value());
    }
    return chain;
}

// The status line, the header and the body of an answer.
std::string AnswerText(const HttpExchange::Answer& answer, unsigned version, bool keepAlive) {
    beast::string_view reason = http::obsolete_reason(http::int_to_status(unsigned(answer.status)));
    std::string text = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n", answer.status,
                                   std::string_view(reason.data(), reason.size()), answer.contentType, answer.body.size());
    if (!keepAlive)
        text += "Connection: close\r\n";
    else if (version < 11)
        text += "Connection: keep-alive\r\n";
    text += "\r\n";
    text += answer.body;
    return text;
}

bool IsCloseByPeer(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
           ec == asio::error::connection_reset || ec == asio::error::operation_aborted || ec == beast::error::timeout ||
           ec == asio::error::bad_descriptor || ec == asio::error::broken_pipe;
}
}  // namespace

HttpConnection::HttpConnection(HttpFront& front, tcp::socket socket, std::string peer)
    : front_(front), stream_(std::move(socket)), peer_(std::move(peer)) {}

HttpConnection::~HttpConnection() {
    front_.cap_.Close(peer_);
    front_.service_.Metrics().openConnections.fetch_sub(1, std::memory_order_relaxed);
    front_.open_.fetch_sub(1, std::memory_order_relaxed);
}

void HttpConnection::Start() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(true); });
}

// The first request's header must be complete within the header deadline of the accept; later
// ones may wait the keep-alive time for their first byte, then have the header deadline.
void HttpConnection::WaitForRequest(bool first) {
    const HttpFront::Options& o = front_.options_;
    stream_.expires_after(std::chrono::milliseconds(first ? o.headerTimeoutMs : o.keepAliveMs));
    if (first) {
        ReadHeader();
        return;
    }
    if (buffer_.size() > 0) {  // the next request arrived with the last one
        stream_.expires_after(std::chrono::milliseconds(o.headerTimeoutMs));
        ReadHeader();
        return;
    }
    stream_.async_read_some(buffer_.prepare(2048), [self = shared_from_this()](beast::error_code ec, size_t n) {
        if (ec) return self->Close();
        self->buffer_.commit(n);
        self->stream_.expires_after(std::chrono::milliseconds(self->front_.options_.headerTimeoutMs));
        self->ReadHeader();
    });
}

void HttpConnection::ReadHeader() {
    parser_.emplace();
    parser_->header_limit(std::uint32_t(front_.options_.maxHeaderBytes));
    parser_->body_limit(std::uint64_t(front_.options_.maxBodyBytes));
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (!ec) return self->ReadBody();
        if (ec == http::error::body_limit || ec == http::error::header_limit) return self->Refuse(413);
        if (IsCloseByPeer(ec)) return self->Close();
        self->Refuse(400);
    });
}

void HttpConnection::ReadBody() {
    if (parser_->is_done()) return Dispatch(parser_->release());
    stream_.expires_after(std::chrono::milliseconds(front_.options_.readTimeoutMs));
    auto read = [self = shared_from_this()] {
        http::async_read(self->stream_, self->buffer_, *self->parser_, [self](beast::error_code ec, size_t) {
            if (!ec) return self->Dispatch(self->parser_->release());
            if (ec == http::error::body_limit) return self->Refuse(413);
            if (IsCloseByPeer(ec)) return self->Close();
            self->Refuse(400);
        });
    };
    auto expect = parser_->get().find(http::field::expect);
    if (expect == parser_->get().end() || !beast::iequals(expect->value(), "100-continue")) return read();
    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(stream_, asio::buffer(kContinue), [self = shared_from_this(), read](beast::error_code ec, size_t) {
        if (ec) return self->Close();
        read();
    });
}

void HttpConnection::Dispatch(Request request) {
    stream_.expires_never();
    HttpExchange exchange;
    exchange.method = std::string(request.method_string());
    beast::string_view target = request.target();
    exchange.path = std::string(target.substr(0, target.find('?')));
    exchange.body = std::move(request.body());
    if (auto found = request.find(http::field::authorization); found != request.end()) exchange.authorization = std::string(found->value());
    exchange.forwardedFor = ForwardedFor(request);
    exchange.peer = peer_;
    unsigned version = request.version();
    bool keepAlive = request.keep_alive();
    if (front_.ServesOnIoThread(exchange)) return Answer(front_.Serve(exchange), version, keepAlive);
    auto self = shared_from_this();
    bool queued = front_.RunOnWorker(
        [self, exchange = std::move(exchange), version, keepAlive] { self->Answer(self->front_.Serve(exchange), version, keepAlive); });
    if (!queued) Refuse(503);
}

// Called where the request was served (a worker thread, or the IO thread for a light read or a
// refusal) while the connection has no operation pending: the answer goes out from here at once
// when the socket takes it whole, and the connection goes on from this thread too (reading the next
// request, or writing what the socket did not take). Only the start of the next operation happens
// here; its completion runs on the connection's IO thread as always, so a worker never waits for
// the IO thread to wake up and the IO thread is not woken for nothing.
void HttpConnection::Answer(const HttpExchange::Answer& answer, unsigned version, bool keepAlive) {
    keepAlive = keepAlive && !front_.stopping_.load();
    std::string bytes = AnswerText(answer, version, keepAlive);
    size_t sent = 0;
    const int fd = stream_.socket().native_handle();
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Close();
        } else {
            break;
        }
    }
    if (sent == bytes.size()) return AfterAnswer(keepAlive);
    unsent_ = bytes.substr(sent);
    stream_.expires_after(std::chrono::milliseconds(front_.options_.writeTimeoutMs));
    asio::async_write(stream_, asio::buffer(unsent_), [self = shared_from_this(), keepAlive](beast::error_code ec, size_t) {
        if (ec) return self->Close();
        self->unsent_.clear();
        self->AfterAnswer(keepAlive);
    });
}

void HttpConnection::AfterAnswer(bool keepAlive) {
    if (keepAlive) return WaitForRequest(false);
    Linger();
}

void HttpConnection::Refuse(int status) {
    front_.service_.Metrics().requests.Record("other", status, 0);
    unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
    Answer(HttpExchange::Answer{status, GameService::ErrorBody(ErrorOfStatus(status))}, version, false);
}

void HttpConnection::Linger() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return Close();
    stream_.expires_after(kLingerTime);
    buffer_.clear();
    Drain();
}

void HttpConnection::Drain() {
    stream_.async_read_some(buffer_.prepare(16 * 1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
        self->drained_ += n;
        if (ec || self->drained_ > kMaxDrainedBytes) return self->Close();
        self->Drain();
    });
}

void HttpConnection::Close() {
    beast::error_code ec;
    stream_.socket().close(ec);
}
