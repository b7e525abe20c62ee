/*
 * Builds each report by hand as one line of JSON text, which keeps the field order and number
 * forms fixed, and appends it to a file. Events pass through the buffer while profiles and errors
 * go straight to WriteLine, so an error can stand in the file ahead of events reported before it.
 * WriteLine opens the file when a line first needs it, counts its bytes and has it rotated; an
 * empty dataDir means closed and makes it drop lines.
 */
#include "services/analytics/AnalyticsClient.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/ShortestText.h"

namespace Services {

namespace {

std::string Quote(std::string_view text) {
    // A broken byte sequence must not cost the whole line.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The shortest text that reads back as the same value, always with a decimal point or an
// exponent so it stays a floating-point number for the reader. JSON has no NaN or infinity.
template <typename T>
std::string FloatingText(T value) {
    if (!std::isfinite(value)) return "null";
    std::string out = Engine::ShortestText(value);
    // "3" becomes "3.0", while "0.5" and "1e+20" stay as they are.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string Object(const AnalyticsValues& values) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += Quote(values[i].first);
        out += ':';
        out += AnalyticsClient::EncodeValue(values[i].second);
    }
    out += '}';
    return out;
}

// Closes the object its caller opened, so it must come last in the line.
std::string Tail(std::string_view source, float time) {
    return ",\"source\":" + Quote(source) + ",\"time\":" + FloatingText(time) + "}";
}

}  // namespace

AnalyticsClient::~AnalyticsClient() { Close(); }

AnalyticsClient& AnalyticsClient::Shared() {
    static AnalyticsClient client;
    return client;
}

// float keeps its own overload: widened to double, 0.1f would be written as 0.10000000149011612
// instead of 0.1.
std::string AnalyticsClient::EncodeValue(const AnalyticsValue& value) {
    struct Encoder {
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return FloatingText(v); }
        std::string operator()(double v) const { return FloatingText(v); }
        std::string operator()(const std::string& v) const { return Quote(v); }
    };
    return std::visit(Encoder{}, value);
}

// Closing first sends buffered events to the old directory; those buffered while none was set are
// dropped. The file itself is opened by the next line written.
void AnalyticsClient::Open(const std::string& directory, std::uintmax_t rotation) {
    Close();
    dataDir = directory;
    rotationBytes = rotation;
    failureLogged = false;
}

// The buffer is written before dataDir is cleared, since WriteLine discards lines without a
// directory.
void AnalyticsClient::Close() {
    SendEventsBuffer();
    if (file) std::fclose(file);
    file = nullptr;
    fileBytes = 0;
    dataDir.clear();
}

std::filesystem::path AnalyticsClient::FilePath() const { return std::filesystem::path(dataDir) / kFileName; }

void AnalyticsClient::ReportEvent(std::string_view source, std::string_view name, const AnalyticsValues& parameters,
                                  float time) {
    buffer.push_back("{\"type\":\"event\",\"name\":" + Quote(name) + ",\"params\":" + Object(parameters) +
                     Tail(source, time));
}

void AnalyticsClient::ReportProfile(std::string_view source, const AnalyticsValues& attributes, float time) {
    WriteLine("{\"type\":\"profile\",\"attributes\":" + Object(attributes) + Tail(source, time));
}

void AnalyticsClient::ReportError(std::string_view source, std::string_view group, std::string_view message,
                                  std::string_view stacktrace, float time) {
    WriteLine("{\"type\":\"error\",\"group\":" + Quote(group) + ",\"message\":" + Quote(message) +
              ",\"stacktrace\":" + Quote(stacktrace) + Tail(source, time));
}

void AnalyticsClient::SendEventsBuffer() {
    // Taken first: a line written below may not come back into the buffer.
    std::vector<std::string> lines;
    lines.swap(buffer);
    for (const std::string& line : lines) WriteLine(line);
}

void AnalyticsClient::WriteLine(const std::string& line) {
    if (dataDir.empty()) return;
    if (!file) {
        std::error_code error;
        std::filesystem::create_directories(dataDir, error);
        // Append mode keeps the lines of earlier runs, and binary mode keeps the newline one byte,
        // as lineBytes counts it. A failed open leaves file null, so the next line tries again.
        file = std::fopen(FilePath().c_str(), "ab");
        if (!file) {
            if (!failureLogged) Engine::Log::Warning("Analytics cannot write " + FilePath().string() + "; reports are dropped.");
            failureLogged = true;
            return;
        }
        const std::uintmax_t size = std::filesystem::file_size(FilePath(), error);
        fileBytes = error ? 0 : size;
    }
    const std::uintmax_t lineBytes = line.size() + 1;
    // With a limit of 100 and 90 bytes written, a line of 10 needs 11 and rotates the file. The
    // test for existing content lets a line longer than the limit go into an empty file instead of
    // rotating for nothing.
    if (fileBytes > 0 && fileBytes + lineBytes > rotationBytes) {
        Rotate();
        if (!file) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF ||
        std::fflush(file) != 0) {
        if (!failureLogged) Engine::Log::Warning("Analytics could not write to " + FilePath().string() + ".");
        failureLogged = true;
        return;
    }
    fileBytes += lineBytes;
}

// Needs an open file, and may leave file null, which WriteLine checks on return. The file is
// closed before the rename because some platforms refuse to rename an open one.
void AnalyticsClient::Rotate() {
    std::fclose(file);
    file = nullptr;
    fileBytes = 0;
    std::error_code error;
    // rename replaces an older rotated file.
    std::filesystem::rename(FilePath(), std::filesystem::path(dataDir) / kRotatedFileName, error);
    if (error) Engine::Log::Warning("Analytics could not rotate " + FilePath().string() + ": " + error.message());
    // Without the rename the new lines still start a fresh file rather than grow the old one.
    file = std::fopen(FilePath().c_str(), error ? "wb" : "ab");
    if (!file && !failureLogged) {
        Engine::Log::Warning("Analytics cannot write " + FilePath().string() + "; reports are dropped.");
        failureLogged = true;
    }
}

}  // namespace Services
