#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>
#include <string>

#include "server/HttpExchange.h"

class HttpFront;

// One accepted connection, driven by the IO thread it belongs to (and, while its request is served,
// by that worker alone, which also starts the connection's next read): waits for a request within
// the idle (or first-request) deadline, reads its header and body within their deadlines, answers a
// light read itself or hands the complete request to the front's workers, and writes the answer
// back. Nothing is read while an
// operation runs, so a client that half-closed after its request still gets the answer. A
// request the connection cannot serve (too large, malformed) is answered with its JSON error
// and the connection closed after the client has had time to read it.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(HttpFront& front, boost::asio::ip::tcp::socket socket, std::string peer);
    ~HttpConnection();

    // Begins serving on the connection's own IO thread.
    void Start();

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    void WaitForRequest(bool first);
    void ReadHeader();
    void ReadBody();
    void Dispatch(Request request);
    void Answer(const HttpExchange::Answer& answer, unsigned version, bool keepAlive);
    void AfterAnswer(bool keepAlive);
    // Answers a request the front refused itself, then closes.
    void Refuse(int status);
    // Closes the sending side, then reads and drops what the client still sends for a while, so
    // that the answer is not lost to a reset.
    void Linger();
    void Drain();
    void Close();

    HttpFront& front_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::string unsent_;  // the part of an answer the socket did not take at once
    std::string peer_;
    size_t drained_ = 0;
};
