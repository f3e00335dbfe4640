#pragma once
#include <memory>
#include <string>
#include <vector>

class TElementoGPS;

// The text form of the library's data lists (the waypoints, tracks and routes the
// user keeps): one element a line, a track's or a route's points on the lines
// after it, between a first line that names the form and a last line that
// counts the elements, so that a file cut short shows.
//
//   orbeta data 1
//   waypoint name=Bridge|x=200|y=600|alt=12|symbol=symbols\\flag
//   track name=Morning walk|colour=1|checked=1|points=2
//   p 0|0|0|21|1714811400
//   p 10|0|10|21.5|1714811410
//   end 2
//
// A point is "p x|y|distance|altitude|time" (metres east and north of the
// region's origin, metres along, metres high, seconds since 1970). Fields at
// their default value are left out; texts escape as recordtext does.

// The whole file for the elements (waypoints, tracks and routes; others are left out).
std::string WriteDataList(const std::vector<const TElementoGPS*>& elements);

// Reads text into elements (emptied first), keeping every element and point that
// reads whole; a track whose points did not all read keeps those that did.
// Answers what kept the file from reading whole ("2 damaged lines", "cut
// short"...), or an empty text when it read whole.
std::string ReadDataList(const std::string& text, std::vector<std::unique_ptr<TElementoGPS>>& elements);
