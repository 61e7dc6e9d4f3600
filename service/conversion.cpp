#include "service/conversion.h"

#include <QJsonObject>
#include <QJsonValue>

namespace Conversion {

namespace {

// A stored empty address would read as "no wallet" at the next start, and a key without its
// address, or the reverse, is no wallet: a member that is missing, empty or no text is not there.
bool hasAll(const Request::Reply &reply, std::initializer_list<const char *> needed)
{
    const QJsonObject object = reply.document.object();
    for (const char *member : needed) {
        const QJsonValue value = object.value(QLatin1String(member));
        if (!value.isString() || value.toString().isEmpty())
            return false;
    }
    return true;
}

} // namespace

Outcome judge(const Request::Reply &reply, std::initializer_list<const char *> needed)
{
    if (!reply.readable)
        return Outcome::Repeat;
    const int status = reply.httpStatus;
    if (reply.successStatus())
        return reply.success && hasAll(reply, needed) ? Outcome::Usable : Outcome::Refused;
    // A redirect is not followed for the service, and a 5xx is a proxy's or the service's trouble of
    // the moment: neither is the service's answer to this request.
    const bool uncertain = (status >= 300 && status <= 399) || (status >= 500 && status <= 599);
    if (!uncertain && !reply.success)
        return Outcome::Refused;
    return Outcome::Repeat;
}

} // namespace Conversion
