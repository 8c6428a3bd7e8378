#pragma once

#include <QByteArrayView>

#include <libxml/tree.h>
#include <memory>

namespace SiteCheck {

// A page parsed by libxml2's HTML parser, which repairs what browsers
// repair. A page that declares no encoding libxml2 knows and is not valid
// UTF-8 is read as Latin-1 where it is not: libxml2 alone would switch to
// Latin-1 in the middle and garble the bytes before the switch.
class HtmlDocument {
public:
    explicit HtmlDocument(QByteArrayView page);

    // The first node of the page, or none for an empty page.
    const xmlNode* FirstNode() const;

private:
    struct Free {
        void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
    };
    std::unique_ptr<xmlDoc, Free> document_;
};

}  // namespace SiteCheck
