#pragma once
// Deterministic test data shaped like a large real export: 11 mixed columns (integers, decimals with comma
// and dot marks, dates, booleans, Turkish names and cities, quoted notes holding commas, doubled quotes and
// line breaks), about 79 bytes a row; or the same rows as JSON Lines records.
#include <cstdint>
#include <string>

namespace zuva::bench {

// The generators' pseudo-random numbers: a fixed seed gives the same file on every run.
struct XorShift64 {
    std::uint64_t state;
    std::uint64_t operator()() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// The rows one at a time, as CSV lines (after the header) or as JSON Lines records of the same values: the
// numbers and booleans as JSON numbers and booleans, the rest as strings.
class RowsGenerator {
public:
    enum class Form { csv, jsonLines };
    explicit RowsGenerator(Form form) : form_(form) {}

    void appendHeader(std::string& out) const {
        if (form_ == Form::csv)
            out += "id,first_name,last_name,city,amount,quantity,order_date,active,score,category,note\n";
    }

    void appendRow(std::string& out) {
        static const char* const firstNames[] = {"Ali",  "Ayşe",  "Çağrı", "Gülşen", "İsmail",
                                                 "Özge", "Şükrü", "Ümit",  "Emre",   "Zeynep"};
        static const char* const lastNames[] = {"Yılmaz", "Kaya",   "Demir", "Şahin",
                                                "Çelik",  "Öztürk", "Aydın", "Arslan"};
        static const char* const cities[] = {"İstanbul",  "Ankara",    "İzmir", "Muğla",
                                             "Eskişehir", "Çanakkale", "Iğdır", "Bursa"};
        static const char* const notes[] = {"ok",  "\"late, call back\"", "\"two\nlines\"", "\"said \"\"fine\"\"\"", "",
                                            "iade"};
        static const char* const jsonNotes[] = {"ok",  "late, call back", "two\\nlines", "said \\\"fine\\\"", "",
                                                "iade"};
        const bool json = form_ == Form::jsonLines;
        const std::uint64_t r = next_();
        const auto field = [&](const char* key, bool quoted) {
            if (!json) {
                if (key[0] != 'i' || key[1] != 'd') out += ',';
                return;
            }
            out += key[0] == 'i' && key[1] == 'd' ? "{\"" : ",\"";
            out += key;
            out += quoted ? "\":\"" : "\":";
        };
        const auto close = [&] {
            if (json) out += '"';
        };
        field("id", false);
        out += std::to_string(++row_);
        field("first_name", true);
        out += firstNames[r % 10];
        close();
        field("last_name", true);
        out += lastNames[(r >> 4) % 8];
        close();
        field("city", true);
        out += cities[(r >> 8) % 8];
        close();
        field("amount", false);
        out += std::to_string((r >> 12) % 100000 / 100);
        out += '.';
        const auto cents = (r >> 20) % 100;
        out += static_cast<char>('0' + cents / 10);
        out += static_cast<char>('0' + cents % 10);
        field("quantity", false);
        out += std::to_string((r >> 28) % 500);
        field("order_date", true);
        out += "2024-";
        const auto month = 1 + (r >> 36) % 12, day = 1 + (r >> 40) % 28;
        out += static_cast<char>('0' + month / 10);
        out += static_cast<char>('0' + month % 10);
        out += '-';
        out += static_cast<char>('0' + day / 10);
        out += static_cast<char>('0' + day % 10);
        close();
        field("active", false);
        out += (r >> 45) % 2 ? "true" : "false";
        field("score", true);
        if (!json) out += '"';
        out += std::to_string((r >> 46) % 10);
        out += ',';
        out += std::to_string((r >> 50) % 100);
        out += '"';
        field("category", true);
        out += (r >> 57) % 3 == 0 ? "Elektronik" : (r >> 57) % 3 == 1 ? "Giyim" : "Ev & Yaşam";
        close();
        field("note", true);
        out += (json ? jsonNotes : notes)[(r >> 59) % 6];
        out += json ? "\"}\n" : "\n";
    }

private:
    Form form_;
    XorShift64 next_{0x9E3779B97F4A7C15ULL};
    std::size_t row_ = 0;
};

inline std::string generateRowsCSV(std::size_t rows) {
    RowsGenerator generator(RowsGenerator::Form::csv);
    std::string out;
    out.reserve(rows * 80 + 128);
    generator.appendHeader(out);
    for (std::size_t i = 1; i <= rows; ++i) generator.appendRow(out);
    return out;
}

}  // namespace zuva::bench
