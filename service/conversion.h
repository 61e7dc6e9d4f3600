#pragma once

#include "service/request.h"

#include <initializer_list>

// The verdict on an answer to a key or address conversion: a new wallet, a phrase or a key turned
// into the wallet, and the settings page's phrase. Beside Payment::judge, it asks the same questions
// of the answer, with the one difference that a conversion moves nothing and may always be asked
// again when the answer says nothing certain.
namespace Conversion {

enum class Outcome {
    Usable,    // a 2xx answer that is a JSON object, is no refusal and has every member the step
               // needs as a non-empty text: the next step
    Refused,   // the service read the request and said no, or said "ok" without what the step needs:
               // the same request would be answered so again, so the user is told and nothing is
               // asked again. A 2xx answer that is a JSON object, or any other status than 2xx, 3xx
               // and 5xx whose body is a JSON object with "status" "error"
    Repeat,    // nothing certain: a transfer that failed, a 3xx or 5xx (a proxy's page, or a
               // gateway's JSON of its own), a body that is no JSON object, any other status without
               // a JSON refusal. Asked again after the pause
};

// `needed` are the members the step reads from the answer.
Outcome judge(const Request::Reply &reply, std::initializer_list<const char *> needed);

} // namespace Conversion
