#pragma once
// Deterministic test data shaped like a large real export: 11 mixed columns (integers, decimals with comma
// and dot marks, dates, booleans, Turkish names and cities, quoted notes holding commas, doubled quotes and
// line breaks), about 79 bytes a row, as CSV or as JSON Lines records; and an orders export (below).
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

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

// An orders export of `rows` rows, about 86 bytes each: id; customer, "First M. Last" or, one in ten, "Last,
// First M." (quoted); city, one of 40, one in eight padded with spaces; country, empty one in twenty; order_date;
// amount, decimals, one in twenty negative; quantity, empty one in twenty; discount; status; note, quoted with
// commas, or empty; score. With `numberedCustomers` each customer is followed by a number of up to eight digits,
// so that nearly every customer differs, as order or customer ids and e-mail addresses do. `order` keeps the rows
// as made, or opens them with a block of defaults (the first sixth of the rows: no customer, city, country or note,
// 2024-01-01, zero amounts, "pending"), or sorts them by their date, as an export sorted by date is.
enum class OrdersOrder { asMade, defaultsFirst, byDate };
inline std::string generateOrdersCSV(std::size_t rows, bool numberedCustomers = false,
                                     OrdersOrder order = OrdersOrder::asMade) {
    static const char* const firstNames[] = {"Ana",  "Bruno", "Carla", "Diego",  "Elena", "Filipe", "Greta",
                                             "Hugo", "Inês",  "João",  "Katrin", "Luís",  "Marta",  "Nuno",
                                             "Olga", "Pedro", "Quim",  "Rita",   "Sofia", "Tomás"};
    static const char* const lastNames[] = {"Almeida", "Barros",    "Costa",   "Duarte",  "Esteves",  "Ferreira",
                                            "Gomes",   "Henriques", "Lopes",   "Martins", "Nogueira", "Oliveira",
                                            "Pereira", "Queirós",   "Ribeiro", "Santos",  "Teixeira", "Vieira"};
    static const char* const cities[][2] = {
        {"Lisbon", "Portugal"},    {"Porto", "Portugal"},    {"Braga", "Portugal"},   {"Coimbra", "Portugal"},
        {"Faro", "Portugal"},      {"Madrid", "Spain"},      {"Seville", "Spain"},    {"Valencia", "Spain"},
        {"Bilbao", "Spain"},       {"Malaga", "Spain"},      {"Paris", "France"},     {"Lyon", "France"},
        {"Nantes", "France"},      {"Lille", "France"},      {"Nice", "France"},      {"Berlin", "Germany"},
        {"Hamburg", "Germany"},    {"Munich", "Germany"},    {"Cologne", "Germany"},  {"Bremen", "Germany"},
        {"Rome", "Italy"},         {"Milan", "Italy"},       {"Turin", "Italy"},      {"Naples", "Italy"},
        {"Bologna", "Italy"},      {"Vienna", "Austria"},    {"Graz", "Austria"},     {"Zurich", "Switzerland"},
        {"Geneva", "Switzerland"}, {"Basel", "Switzerland"}, {"Brussels", "Belgium"}, {"Ghent", "Belgium"},
        {"Antwerp", "Belgium"},    {"Dublin", "Ireland"},    {"Cork", "Ireland"},     {"Oslo", "Norway"},
        {"Bergen", "Norway"},      {"Lisburn", "UK"},        {"Leeds", "UK"},         {"York", "UK"}};
    static const char* const statuses[] = {"shipped", "pending", "delivered", "cancelled", "returned"};
    static const char* const notes[] = {"",
                                        "",
                                        "",
                                        "\"gift, wrap\"",
                                        "\"call first, ring\"",
                                        "\"fragile, this side up\"",
                                        "\"leave at door, back\"",
                                        "\"paid, unsent\""};
    XorShift64 next{0x2545F4914F6CDD1DULL};
    const auto twoDigits = [](std::string& out, std::uint64_t n) {
        out += static_cast<char>('0' + n / 10);
        out += static_cast<char>('0' + n % 10);
    };
    const std::string header = "id,customer,city,country,order_date,amount,quantity,discount,status,note,score\n";
    std::string out = header;
    out.reserve(rows * 90 + 128);
    const std::size_t defaults = order == OrdersOrder::defaultsFirst ? rows / 6 : 0;
    // Per row, where it starts in `out` and its day of the year (month * 32 + day), when sorting by date.
    std::vector<std::size_t> starts;
    std::vector<std::uint16_t> days;
    for (std::size_t i = 1; i <= rows; ++i) {
        if (i <= defaults) {
            out.append(std::to_string(i)).append(",,,,2024-01-01,0.00,0,0.00,pending,,0.0\n");
            continue;
        }
        const std::uint64_t r = next(), q = next();
        if (order == OrdersOrder::byDate) {
            starts.push_back(out.size());
            days.push_back(static_cast<std::uint16_t>((1 + (r >> 33) % 12) * 32 + 1 + (r >> 37) % 28));
        }
        out += std::to_string(i);
        out += ',';
        const char* first = firstNames[r % 20];
        const char* last = lastNames[(r >> 5) % 18];
        const char middle = static_cast<char>('A' + (r >> 10) % 26);
        const std::string number = numberedCustomers ? " " + std::to_string(next() % 100000000) : std::string();
        if ((r >> 15) % 10 == 0)
            out.append("\"").append(last).append(", ").append(first).append(" ").append(1, middle).append(".");
        else
            out.append(first).append(" ").append(1, middle).append(". ").append(last);
        out.append(number);
        if ((r >> 15) % 10 == 0) out += '"';
        out += ',';
        const auto& city = cities[(r >> 19) % 40];
        if ((r >> 25) % 8 == 0)
            out.append("  ").append(city[0]).append(" ");
        else
            out.append(city[0]);
        out += ',';
        if ((r >> 28) % 20 != 0) out.append(city[1]);
        out += ",2024-";
        twoDigits(out, 1 + (r >> 33) % 12);
        out += '-';
        twoDigits(out, 1 + (r >> 37) % 28);
        out += ',';
        if ((r >> 42) % 20 == 0) out += '-';
        out += std::to_string((q % 200000) / 100);
        out += '.';
        twoDigits(out, q % 100);
        out += ',';
        if ((r >> 47) % 20 != 0) out += std::to_string(1 + (q >> 20) % 40);
        out += ",0.";
        twoDigits(out, (q >> 26) % 31);
        out += ',';
        out += statuses[(q >> 32) % 5];
        out += ',';
        out += notes[(q >> 36) % 8];
        out += ',';
        out += std::to_string((q >> 40) % 100);
        out += '.';
        out += static_cast<char>('0' + (q >> 48) % 10);
        out += '\n';
    }
    if (order != OrdersOrder::byDate) return out;
    // A stable counting sort of the rows by day: rows of one day keep the order they were made in.
    std::vector<std::size_t> first(13 * 32 + 1, 0);
    for (const std::uint16_t day : days) ++first[day + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<std::uint32_t> sorted(rows);
    for (std::uint32_t i = 0; i < rows; ++i) sorted[first[days[i]]++] = i;
    starts.push_back(out.size());
    std::string byDate = header;
    byDate.reserve(out.size());
    for (const std::uint32_t i : sorted) byDate.append(out, starts[i], starts[i + 1] - starts[i]);
    return byDate;
}

}  // namespace zuva::bench
