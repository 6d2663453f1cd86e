#pragma once
// Deterministic test data shaped like a large real export: 11 mixed columns (integers, decimals with comma
// and dot marks, dates, booleans, Turkish names and cities, quoted notes holding commas, doubled quotes and
// line breaks), about 79 bytes a row.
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

inline std::string generateRowsCSV(std::size_t rows) {
    static const char* const firstNames[] = {"Ali",  "Ayşe",  "Çağrı", "Gülşen", "İsmail",
                                             "Özge", "Şükrü", "Ümit",  "Emre",   "Zeynep"};
    static const char* const lastNames[] = {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Öztürk", "Aydın", "Arslan"};
    static const char* const cities[] = {"İstanbul",  "Ankara",    "İzmir", "Muğla",
                                         "Eskişehir", "Çanakkale", "Iğdır", "Bursa"};
    static const char* const notes[] = {"ok",  "\"late, call back\"", "\"two\nlines\"", "\"said \"\"fine\"\"\"", "",
                                        "iade"};
    XorShift64 next{0x9E3779B97F4A7C15ULL};
    std::string out = "id,first_name,last_name,city,amount,quantity,order_date,active,score,category,note\n";
    out.reserve(rows * 80 + 128);
    for (std::size_t i = 1; i <= rows; ++i) {
        const std::uint64_t r = next();
        out += std::to_string(i);
        out += ',';
        out += firstNames[r % 10];
        out += ',';
        out += lastNames[(r >> 4) % 8];
        out += ',';
        out += cities[(r >> 8) % 8];
        out += ',';
        out += std::to_string((r >> 12) % 100000 / 100);
        out += '.';
        const auto cents = (r >> 20) % 100;
        out += static_cast<char>('0' + cents / 10);
        out += static_cast<char>('0' + cents % 10);
        out += ',';
        out += std::to_string((r >> 28) % 500);
        out += ",2024-";
        const auto month = 1 + (r >> 36) % 12, day = 1 + (r >> 40) % 28;
        out += static_cast<char>('0' + month / 10);
        out += static_cast<char>('0' + month % 10);
        out += '-';
        out += static_cast<char>('0' + day / 10);
        out += static_cast<char>('0' + day % 10);
        out += (r >> 45) % 2 ? ",true," : ",false,";
        out += "\"";
        out += std::to_string((r >> 46) % 10);
        out += ',';
        out += std::to_string((r >> 50) % 100);
        out += "\",";
        out += (r >> 57) % 3 == 0 ? "Elektronik" : (r >> 57) % 3 == 1 ? "Giyim" : "Ev & Yaşam";
        out += ',';
        out += notes[(r >> 59) % 6];
        out += '\n';
    }
    return out;
}

}  // namespace zuva::bench
