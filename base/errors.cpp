#include "base/errors.h"
#include "base/profile.h"

namespace mivora {

int StrToInt(const QString& text) {
    bool ok = false;
    const int n = ParseWholeNumber(text, &ok);
    if (!ok)
        throw RunError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

double StrToFloat(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        throw RunError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return d;
}

} // namespace mivora
