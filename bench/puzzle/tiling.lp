% Fills a square board with polyomino pieces that keep their orientation; pieces of one shape
% are told apart by their places only, so swapping two of them is the same answer.
% Facts (write_cell_levels): size(N). shape(S, Count). cell(S, X, Y).
coord(0..N-1) :- size(N).
width(S, W) :- shape(S, _), W = #max { X + 1 : cell(S, X, _) }.
height(S, H) :- shape(S, _), H = #max { Y + 1 : cell(S, _, Y) }.
at(S, PX, PY) :- shape(S, _), width(S, W), height(S, H), size(N), coord(PX), coord(PY),
                 PX + W <= N, PY + H <= N.
Count { place(S, PX, PY) : at(S, PX, PY) } Count :- shape(S, Count).
covers(S, PX, PY, PX + X, PY + Y) :- at(S, PX, PY), cell(S, X, Y).
:- coord(X), coord(Y), not 1 { place(S, PX, PY) : covers(S, PX, PY, X, Y) } 1.
#show place/3.
