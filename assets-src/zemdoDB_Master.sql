-- The master database of the package folder, built from this file at build time. The store
-- opens it read-only at every start and stops storage when it is missing or unreadable; no
-- statement of the game reads its tables.
CREATE TABLE master_info (key TEXT NOT NULL PRIMARY KEY, value TEXT);
INSERT INTO master_info (key, value) VALUES ('version', '1');
