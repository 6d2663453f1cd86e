#pragma once
// The workbook's relationships (xl/_rels/workbook.xml.rels): the target of each "Relationship" by its id, so that
// a sheet of the sheet list finds its worksheet part whatever that part is named. Targets outside the archive
// (TargetMode "External") are left out.
#include <map>
#include <string>
#include <string_view>

#include "core/read/XLSXEventParser.h"

namespace zuva {

class XLSXRelationshipsParser : public XLSXEventParser {
public:
    std::map<std::string, std::string, std::less<>> targets;

protected:
    void startElement(std::string_view name, const char** attributes) override;
    void characters(std::string_view) override {}
    void endElement(std::string_view) override {}
};

}  // namespace zuva
