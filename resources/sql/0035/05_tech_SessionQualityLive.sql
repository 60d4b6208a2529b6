-- Free statements run from the serial changes window: when, and the statement enciphered.
CREATE TABLE tech_SessionQualityLive (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    techData DATETIME,
    techSession TEXT
);
