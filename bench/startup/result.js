// The page script that hands the first editable frame's figures back (see first-key.js).
return await window.__firstKey;
