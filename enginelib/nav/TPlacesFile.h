#pragma once
#include <string>

class TListaGeoCodes;

// The text form of the library's files of places (favourites, recent places, the
// itinerary being guided): one place a line, between a first line that names the
// form and a last line that counts the places, so that a file cut short shows.
//
//   orbeta places 1
//   current 2
//   kind=5|name=Home|street=Main Street|number=1|lat=0.49919|lon=0.5
//   end 1
//
// "current" (the stop being guided to) is written only when asked for. A field is
// key=value; fields at their default value are left out. Texts keep their bytes;
// '\', '|' and bytes below 0x20 are written as \\, \| and \xHH.

// The whole file for list; current < 0 writes no "current" line.
std::string WritePlaces(const TListaGeoCodes& list, int current = -1);

// Reads text into list (emptied first), keeping at most maximum places (< 0: no
// limit) and every line that reads whole. current, when given, gets the "current"
// line's stop (0 without one; outside the list, 0 with a problem). Answers what
// kept the file from reading whole ("2 damaged lines", "cut short"...), or an
// empty text when it read whole.
std::string ReadPlaces(const std::string& text, TListaGeoCodes& list, int maximum = -1, int* current = nullptr);
