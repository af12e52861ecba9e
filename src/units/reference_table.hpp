#pragma once
// Fills a presentation table's lookup map from the records the designer set, once.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace mf {

// A key appears once: a repeated one is a set-up fault, reported like the template table's, and the map
// stays filled up to it.
template <class Record, class Key, class Value>
void FillReferenceTable(const std::vector<Record>& records, Value Record::*value, std::map<Key, Value>& dict,
                        const char* tableName) {
    for (const Record& record : records)
        if (!dict.emplace(record.key, record.*value).second)
            throw std::invalid_argument(std::string(tableName) + ": duplicate key " +
                                        std::to_string(static_cast<int>(record.key)));
}

}  // namespace mf
