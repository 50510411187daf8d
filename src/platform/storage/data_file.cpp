/*
 * Tells what stands at a data path, reads small plain files whole and renames files out of the
 * way. The reader asks for the kind by name first, then checks the opened descriptor again,
 * because the name may lead elsewhere by then. Nothing is kept between calls.
 */
#include "platform/storage/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace gobble {

namespace fs = std::filesystem;

namespace {

const char* KindName(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Resolves whole seconds only, so two calls within one second give the same stamp;
// MoveDataFileAside adds a number for that case.
std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

DataFileKind InspectDataFile(const fs::path& path, std::string* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return DataFileKind::Regular;
        // Filled for a directory too, since ReadSmallDataFile builds its message from it in both
        // cases.
        if (what) *what = KindName(st.st_mode);
        if (S_ISDIR(st.st_mode)) return DataFileKind::Directory;
        return DataFileKind::Other;
    }
    // Kept before lstat can overwrite errno; ELOOP here is what tells a loop from a dangling link.
    const int err = errno;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return DataFileKind::Missing;
    // The name is there but leads nowhere.
    if (what) *what = err == ELOOP ? "a loop of symbolic links" : "a dangling symbolic link";
    return DataFileKind::Other;
}

// `error` is never cleared here: pass it in empty, or a missing file looks like a failed read.
std::optional<std::string> ReadSmallDataFile(const fs::path& path, size_t maxBytes,
                                             std::string& error) {
    std::string what;
    switch (InspectDataFile(path, &what)) {
        case DataFileKind::Missing:
            return std::nullopt;
        case DataFileKind::Directory:
        case DataFileKind::Other:
            error = path.string() + " is " + what + ", not a file";
            return std::nullopt;
        case DataFileKind::Regular:
            break;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat st {};
    // Asks about the open descriptor, not the name, so a swap after the inspection is caught.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path.string() + " is not a regular file";
    } else if (size_t(st.st_size) > maxBytes) {
        error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // The spare byte exposes an oversized file: with maxBytes 10, an eleventh byte makes `got`
        // 11 and fails. It also keeps each request above zero bytes, so a read of 0 means end of
        // file.
        std::string buf(maxBytes + 1, '\0');
        size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read " + path.string() + ": " + std::strerror(errno);
                break;
            }
            if (n == 0) {
                // Cuts the unused tail; an empty file yields an empty string, not nullopt.
                buf.resize(got);
                text = std::move(buf);
                break;
            }
            got += size_t(n);
            if (got > maxBytes) {  // grew while being read
                error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

fs::path MoveDataFileAside(const fs::path& path, const std::string& tag, std::string& error) {
    const std::string stem = path.string() + "." + tag + "-" + UtcStamp();
    fs::path aside = stem;
    std::error_code ec;
    // rename would replace an existing file, so a free name is sought first: a second move in the
    // same second ends in "-1". symlink_status does not follow links, so a dangling link also
    // counts as taken.
    for (int i = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++i)
        aside = stem + "-" + std::to_string(i);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return aside;
}

}  // namespace gobble
