/*
 * Turns requests to the holder of the instance lock into single lines and back, and carries one
 * over a local stream socket. Escaping removes raw line ends from the payload, so the newline
 * closing a COPYDATA request is the only one in it. The asking side connects, sends the whole
 * request, then collects bytes until the holder hangs up, which is what marks the answer as
 * complete.
 */
#include "platform/posix/InstanceChannel.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kAnswerLimitMs = 3000;   // the holder answers from its event loop
constexpr std::size_t kAnswerMaxBytes = 1 << 20;
}  // namespace

CString AfxInstanceSocketPath(const CString& lockPath)
{
    // Only a dot after the last slash starts a suffix: "/run/a.b/name" has its dot at 6 and slash
    // at 8, so it stays whole and becomes "/run/a.b/name.socket".
    const int dot = lockPath.ReverseFind('.');
    return (dot > lockPath.ReverseFind('/') ? lockPath.Left(dot) : lockPath) + ".socket";
}

std::string AfxEscapeChannelLine(std::string_view text)
{
    std::string line;
    for (char c : text) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line;
}

std::string AfxUnescapeChannelLine(std::string_view line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (line[i] != '\\' || i + 1 == line.size()) {
            text += line[i];
            continue;
        }
        // Stepping past the escaped character keeps an escaped backslash followed by n from being
        // read as a newline.
        const char next = line[++i];
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

std::string AfxCopyDataRequest(unsigned long long kind, std::string_view bytes)
{
    return "COPYDATA " + std::to_string(kind) + " " + AfxEscapeChannelLine(bytes) + "\n";
}

long long AfxCopyDataAnswer(std::string_view answer)
{
    // Stays 0 when no number leads the answer or it overflows; text after the digits is ignored.
    long long value = 0;
    std::from_chars(answer.data(), answer.data() + answer.size(), value);
    return value;
}

bool AfxParseCopyDataRequest(std::string_view line, unsigned long long* kind, std::string* bytes)
{
    constexpr std::string_view head = "COPYDATA ";
    if (line.substr(0, head.size()) != head)
        return false;
    line.remove_prefix(head.size());
    // The kind may already be written when false is returned, as for "COPYDATA 7", which lacks the
    // second space; "COPYDATA 7 " passes with empty bytes.
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), *kind);
    if (error != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ' ')
        return false;
    *bytes = AfxUnescapeChannelLine(line.substr(static_cast<std::size_t>(end - line.data()) + 1));
    return true;
}

bool AfxAskInstanceChannel(const CString& socketPath, const std::string& request, std::string* answer)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly shorter than sun_path, so the zeroed address still terminates the copied path.
    if (static_cast<std::size_t>(socketPath.GetLength()) >= sizeof address.sun_path || request.size() > kMaxChannelRequest)
        return false;
    std::memcpy(address.sun_path, socketPath.GetString(), static_cast<std::size_t>(socketPath.GetLength()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    // Fixed once before the loop, so an answer trickling in cannot extend the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerLimitMs);
    while (ok) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            ok = false;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            break;  // the holder hung up: the answer is complete
        if (n < 0 && errno == EINTR)
            continue;
        // The limit includes whatever the caller's string already held; after a failure it may
        // contain part of an answer.
        if (n < 0 || answer->size() + static_cast<std::size_t>(n) > kAnswerMaxBytes)
            ok = false;
        else
            answer->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}
