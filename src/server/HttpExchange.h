#pragma once
#include <string>

// One complete request as the HTTP front hands it to a worker thread, and the answer it gets.
struct HttpExchange {
    std::string method;  // "GET", "POST", ...
    std::string path;    // the target without its query
    std::string body;
    std::string authorization;  // the Authorization header; empty when absent
    std::string forwardedFor;   // every X-Forwarded-For header, joined with "," in order
    std::string peer;           // the TCP peer's address

    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
};
