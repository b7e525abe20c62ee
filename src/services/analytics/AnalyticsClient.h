#pragma once
// The mobile analytics service on a desktop: events, profile updates and error reports are
// appended as JSON lines to "analytics.jsonl" in the data directory, one object a line:
//   {"type":"event","name":..,"params":{..},"source":..,"time":..}
//   {"type":"profile","attributes":{..},"source":..,"time":..}
//   {"type":"error","group":..,"message":..,"stacktrace":..,"source":..,"time":..}
// Parameters and attributes keep the order they were given in. Integers are written without a
// decimal point and floats and doubles always with one (3.0), so a reader can tell them apart.
// Events wait in a buffer until SendEventsBuffer; profile updates and errors are written at
// once. Every line is flushed as it is written, and a file that would grow past the rotation
// size is renamed "analytics.jsonl.1" (replacing an older one) so a long game cannot fill the
// disk. Without a data directory nothing is written.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Services {

// A parameter or attribute value, boxed with the type the caller gave it.
using AnalyticsValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;
// Name and value pairs in the order they were added.
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kRotatedFileName = "analytics.jsonl.1";
    static constexpr std::uintmax_t kDefaultRotationBytes = 10u * 1024u * 1024u;

    AnalyticsClient() = default;
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The process-wide client the game reports through.
    static AnalyticsClient& Shared();

    // Starts writing to the data directory (created when missing); an empty directory stops
    // writing. Events still buffered are written to the file they were reported for first.
    void Open(const std::string& dataDir, std::uintmax_t rotationBytes = kDefaultRotationBytes);
    void Close();
    bool IsOpen() const { return !dataDir.empty(); }
    const std::string& DataDir() const { return dataDir; }

    // `time` is the game clock's play time in seconds when the report was made.
    void ReportEvent(std::string_view source, std::string_view name, const AnalyticsValues& parameters, float time);
    void ReportProfile(std::string_view source, const AnalyticsValues& attributes, float time);
    void ReportError(std::string_view source, std::string_view group, std::string_view message,
                     std::string_view stacktrace, float time);
    // Writes the buffered events.
    void SendEventsBuffer();
    std::size_t BufferedEvents() const { return buffer.size(); }

    // One value as this client writes it.
    static std::string EncodeValue(const AnalyticsValue& value);

private:
    void WriteLine(const std::string& line);
    void Rotate();
    std::filesystem::path FilePath() const;

    std::string dataDir;
    std::uintmax_t rotationBytes = kDefaultRotationBytes;
    std::FILE* file = nullptr;
    std::uintmax_t fileBytes = 0;
    bool failureLogged = false;
    std::vector<std::string> buffer;
};

}  // namespace Services
