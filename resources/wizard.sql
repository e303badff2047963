-- The spreadsheet correction wizard's database template (Form1.sys): copied to Form.sys at every
-- run of the wizard's challan step. Declared types are Jet type names.

CREATE TABLE tran (
  Period TEXT(6),
  ChallanNo TEXT(6),
  DeducteeCode TEXT(2),
  PAN TEXT(10),
  Name TEXT(75),
  AmtPaid CURRENCY,
  TdsAmt CURRENCY,
  PaidDate TEXT(10),
  DeductedDate TEXT(10),
  UpdMode TEXT(1),
  TaxAllot CURRENCY,
  DedDt DATE
);

CREATE TABLE challan (
  Period TEXT(6),
  TDSCD TEXT(3),
  TdsAmt CURRENCY DEFAULT 0,
  TDSSUR CURRENCY DEFAULT 0,
  EduCess CURRENCY DEFAULT 0,
  TDSINT CURRENCY DEFAULT 0,
  TDSOTH CURRENCY DEFAULT 0,
  AMTPAID CURRENCY DEFAULT 0,
  CHALLAN TEXT(9),
  CHLNDT TEXT(10),
  BSRCode TEXT(7),
  IntAllot CURRENCY DEFAULT 0,
  OthsAllot CURRENCY DEFAULT 0,
  CHQNO DOUBLE DEFAULT 0,
  PAIDBY TEXT(1),
  NILChln TEXT(1),
  Remark TEXT(50),
  Bankadd TEXT(50)
);
CREATE INDEX challan_period ON challan (Period);

CREATE TABLE payee (
  Code TEXT(10),
  PAN TEXT(10),
  Name TEXT(75),
  add4 TEXT(50),
  StateCd TEXT(2)
);

CREATE TABLE parameter (
  TAN TEXT(10),
  Name TEXT(75),
  FormNo TEXT(3),
  Quarter TEXT(2),
  FinYear TEXT(6)
);
