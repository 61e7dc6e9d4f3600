#pragma once

#include "service/request.h"

// The order book's bid price in dollars per MVK, or 0 when the reply gives none: only a whole answer
// of the success range whose "rate_bid" is a finite JSON number above 0 is a price. An error page
// in JSON is not the order book's, whatever it holds; a string, null, zero or a negative bid is
// no price.
double readRate(const Request::Reply &reply);
